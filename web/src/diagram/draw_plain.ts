// Symbols drawn straight onto the layer: packages, procedures, diagram
// symbols and inheritance symbols.
import { fontFor, ROLES } from "../decode";
import { fillWith, shortcutMark, strokeWith } from "./boxparts";
import type { Labels } from "../shared/lang";
import type { DrawEnv } from "./env";
import { picture } from "./images";
import type { Pen } from "./pen";
import { shownObject, symbolTitle, synonymSuffix, viaShortcut } from "./symtext";
import { sizeOf } from "./tablesize";
import { plain, stereotypeOf } from "./titles";
import type { ObjectSymbol } from "./types";
import { write } from "./write";

export const PACKAGE_COMMENT_LINE = 2;
export const PROCEDURE_STEREOTYPE = 1;
export const PROCEDURE_OWNER = 4;
export const DIAGRAM_UNKNOWN: Labels = ["Diagram Info unknown", "图信息未知"];
/** A diagram symbol looks a missing diagram up again at most this often. */
export const DIAGRAM_RETRIES = 9;

function packagePath(pen: Pen, s: ObjectSymbol): void {
  const { x, y, w, h } = s;
  pen.begin();
  pen.M(x, y);
  pen.L(x + 20, y);
  pen.L(x + 20, y + 8);
  pen.L(x + w, y + 8);
  pen.L(x + w, y + h);
  pen.L(x, y + h);
  pen.Z();
}

export function drawPackage(pen: Pen, env: DrawEnv, s: ObjectSymbol): void {
  const o = shownObject(env.store, s);
  packagePath(pen, s);
  strokeWith(pen, s.lfs);
  fillWith(pen, s.lfs, s);
  pen.save();
  packagePath(pen, s);
  pen.clip();
  if (o?.kind === "package") {
    const f = fontFor(s.sfs, ROLES.title);
    const base = s.y + Math.floor(s.h / 2) + Math.ceil(sizeOf(f) / 2);
    write(pen, symbolTitle(env.store, s, o), s.x, base, s.w, true, f);
    if (s.option & PACKAGE_COMMENT_LINE && o.comment !== "") {
      pen.begin();
      pen.M(s.x, base);
      pen.L(s.x + s.w, base);
      strokeWith(pen, s.lfs);
    }
  }
  // The package marker keeps the picture's own size.
  if (viaShortcut(s)) shortcutMark(pen, s, 20);
  pen.restore();
}

export function drawProcedure(pen: Pen, env: DrawEnv, s: ObjectSymbol): void {
  const o = shownObject(env.store, s);
  pen.begin();
  pen.roundRect(s.x, s.y, s.w, s.h, 2);
  strokeWith(pen, s.lfs);
  fillWith(pen, s.lfs, s);
  pen.save();
  pen.begin();
  pen.roundRect(s.x, s.y, s.w, s.h, 2);
  pen.clip();
  pen.image(picture("proc.png"), s.x + 4, s.y + (s.h - 10) / 2, 10, 10);
  if (o?.kind === "procedure") {
    let y = s.y;
    const st = stereotypeOf(o);
    if (s.option & PROCEDURE_STEREOTYPE && st !== "") {
      const f = fontFor(s.sfs, ROLES.stereotype);
      y += Math.ceil(1.2 * sizeOf(f));
      write(pen, "<<" + plain(st) + ">>", s.x, y, s.w, true, f);
    }
    const f = fontFor(s.sfs, ROLES.title);
    y += Math.ceil(1.2 * sizeOf(f));
    const title = symbolTitle(env.store, s, o, (s.option & PROCEDURE_OWNER) !== 0, true);
    write(pen, title, s.x + 14, y, s.w - 14, true, f);
  }
  if (viaShortcut(s)) shortcutMark(pen, s);
  pen.restore();
}

export function drawDiagramSymbol(pen: Pen, env: DrawEnv, s: ObjectSymbol): void {
  const o = shownObject(env.store, s);
  pen.image(picture("diagram.png"), s.x, s.y, s.w, s.h);
  if (viaShortcut(s)) shortcutMark(pen, s);
  const f = fontFor(s.sfs, ROLES.title);
  const base = s.y + s.h + Math.ceil(1.2 * sizeOf(f));
  let text = DIAGRAM_UNKNOWN[env.lang()];
  if (o?.kind === "diagram") {
    text = env.store.displayChoice === 1 ? plain(o.code) : plain(o.name) + synonymSuffix(s);
  } else if (s.ref?.kind === "shortcut" && s.retries < DIAGRAM_RETRIES) {
    // The target may arrive with a later paragraph.
    s.retries++;
    env.later(100);
  }
  write(pen, text, s.x, base, s.w, true, f);
}

export function drawInheritance(pen: Pen, env: DrawEnv, s: ObjectSymbol): void {
  const o = shownObject(env.store, s);
  const { x, y, w, h } = s;
  pen.begin();
  if (o?.kind === "inheritance") {
    if (o.complete) pen.R(x, y + h - 4, w, 4);
    if (o.exclusive) {
      pen.M(x + 7, y + h - 5);
      pen.L(x + w - 7, y + 5);
      pen.M(x + w - 7, y + h - 5);
      pen.L(x + 7, y + 5);
    }
  }
  pen.M(x + w, y + h);
  pen.L(x, y + h);
  pen.Q(x, y, x + w / 2, y);
  pen.Q(x + w, y, x + w, y + h);
  if (s.lfs) {
    pen.fillStyle(s.lfs.fillColor);
    pen.strokeStyle(s.lfs.lineColor);
  }
  pen.dash(1);
  pen.fill();
  pen.stroke();
}

