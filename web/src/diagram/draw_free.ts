// Free shapes: region shapes with their text, and free lines and arcs.
import { fontFor, ROLES } from "../decode";
import { DEFAULT_LINE } from "./draw_link";
import type { Pen } from "./pen";
import { shapePaths } from "./shapes";
import { sizeOf } from "./tablesize";
import { breakLines, placeFreeText } from "./textlayout";
import { FREE_ARC, type FreeLine, type FreeRegion, type PathOp, type ShapePath } from "./types";
import { useFont, write } from "./write";

const paths = new WeakMap<FreeRegion, ShapePath[]>();

function trace(pen: Pen, x: number, y: number, ops: PathOp[]): void {
  for (const op of ops) {
    switch (op[0]) {
      case "M":
        pen.M(x + op[1], y + op[2]);
        break;
      case "L":
        pen.L(x + op[1], y + op[2]);
        break;
      case "Q":
        pen.Q(x + op[1], y + op[2], x + op[3], y + op[4]);
        break;
      case "Z":
        pen.Z();
        break;
      case "C":
        pen.circle(x + op[1], y + op[2], op[3]);
        break;
      case "E":
        pen.ellipse(x + op[1], y + op[2], op[3], op[4], op[5], op[6]);
        break;
      case "RR":
        pen.roundRect(x + op[1], y + op[2], op[3], op[4], op[5]);
        break;
    }
  }
}

export function drawRegion(pen: Pen, r: FreeRegion): void {
  let list = paths.get(r);
  if (!list) {
    list = shapePaths(r.ftype, r.w, r.h, r.outline);
    paths.set(r, list);
  }
  pen.join("bevel");
  pen.dash(r.dash > 1 ? r.dash : 1);
  for (const p of list) {
    pen.begin();
    trace(pen, r.x, r.y, p.ops);
    if (r.lfs) pen.strokeStyle(r.lfs.lineColor);
    const fill = p.fill ?? r.lfs?.fillColor;
    if (fill && p.paint !== "s") pen.fillStyle(fill);
    if (p.paint === "fs") pen.fill();
    pen.stroke(p.width ?? 1);
    if (p.paint === "sf") pen.fill();
  }
  pen.dash(1);
  if (r.text !== "") {
    const f = fontFor(r.sfs, ROLES.freeText);
    useFont(pen, f);
    if (!r.lines) r.lines = breakLines(r.text, r.w, (t) => pen.measure(t));
    for (const l of placeFreeText(r.lines, sizeOf(f), r.h)) write(pen, l.text, r.x, r.y + l.baseline, r.w, true, f);
  }
}

export function drawFreeLine(pen: Pen, l: FreeLine): void {
  pen.join("bevel");
  pen.dash(l.dash > 1 ? l.dash : 1);
  pen.strokeStyle(l.lineColor || DEFAULT_LINE);
  pen.begin();
  if (l.ftype === FREE_ARC) {
    const { x, y, w, h } = l;
    switch (l.rd) {
      case 1:
        pen.M(x, y + h);
        pen.Q(x + w, y + h, x + w, y);
        break;
      case 2:
        pen.M(x + w, y + h);
        pen.Q(x + w, y, x, y);
        break;
      case 3:
        pen.M(x + w, y);
        pen.Q(x, y, x, y + h);
        break;
      case 4:
        pen.M(x, y);
        pen.Q(x, y + h, x + w, y + h);
        break;
      default:
        break;
    }
  } else l.points.forEach((p, i) => (i === 0 ? pen.M(p.x, p.y) : pen.L(p.x, p.y)));
  pen.stroke();
  pen.dash(1);
}
