// Links: end marks and the main line, sharp, in the link's line colour.
import { geometryOf } from "./linkgeom";
import type { Pen } from "./pen";
import type { LinkSymbol, Pt } from "./types";

/** Stroke colour of links and free lines that name no colour of their own. */
export const DEFAULT_LINE = "#000000";

function polyline(pen: Pen, pts: Pt[]): void {
  pts.forEach((p, i) => (i === 0 ? pen.M(p.x, p.y) : pen.L(p.x, p.y)));
}

export function drawLink(pen: Pen, l: LinkSymbol): void {
  const g = geometryOf(l);
  if (!g) return;
  const colour = l.lineColor || DEFAULT_LINE;
  pen.join("bevel");
  pen.sharp = true;
  pen.strokeStyle(colour);
  pen.dash(1);
  for (const m of [g.srcMark, g.dstMark]) {
    if (m.circle) {
      pen.begin();
      pen.circle(m.circle.x, m.circle.y, 3);
      pen.stroke();
    }
    for (const tri of m.filled) {
      pen.begin();
      polyline(pen, tri);
      pen.Z();
      pen.fillStyle(colour);
      pen.fill();
      pen.stroke();
    }
  }
  if (l.dash > 1) pen.dash(l.dash);
  pen.begin();
  for (const line of g.srcMark.lines) polyline(pen, line);
  const mid = l.points.slice(1, -1);
  polyline(pen, [g.srcMark.attach, ...mid]);
  for (const line of g.dstMark.lines) polyline(pen, line);
  polyline(pen, [g.dstMark.attach, mid.length > 0 ? mid[mid.length - 1] : g.srcMark.attach]);
  pen.stroke();
  pen.dash(1);
  pen.sharp = false;
}
