// Selection marks: where the handles of a selected symbol go, and drawing them.
import type { Pen } from "./pen";
import type { AnySymbol, LinkSymbol, ObjectSymbol, Pt, SelectionMark } from "./types";

export const HANDLE_FILL = "rgba(0,0,0,0.7)";

/** Eight handles around a rectangle: corners and edge middles. */
export function boxHandles(x: number, y: number, w: number, h: number): Pt[] {
  const mx = x + Math.round(w / 2);
  const my = y + Math.round(h / 2);
  return [
    { x, y },
    { x: mx, y },
    { x: x + w, y },
    { x, y: my },
    { x: x + w, y: my },
    { x, y: y + h },
    { x: mx, y: y + h },
    { x: x + w, y: y + h },
  ];
}

export function markOf(s: AnySymbol): SelectionMark {
  if (s.kind === "link") return { points: s.points.map((p) => ({ ...p })) };
  return { points: boxHandles(s.x, s.y, s.w, s.h) };
}

/** Handles are 6 screen pixels square at every zoom. */
export function drawMark(pen: Pen, m: SelectionMark): void {
  const r = 3 / pen.k;
  pen.fillStyle(HANDLE_FILL);
  for (const p of m.points) pen.fillRectDevice(p.x - r, p.y - r, 2 * r, 2 * r);
}

/**
 * Outlines of the symbols that have a colour, 3 screen pixels wide at
 * every zoom: 3 pixels outside a box; along a link's line, over it.
 */
export function drawOutlines(pen: Pen, symbols: readonly AnySymbol[], colourOf: (s: ObjectSymbol | LinkSymbol) => string | undefined): void {
  const gap = 3 / pen.k;
  for (const s of symbols) {
    if (s.kind !== "object" && s.kind !== "link") continue;
    const colour = colourOf(s);
    if (!colour) continue;
    pen.strokeStyle(colour);
    pen.begin();
    if (s.kind === "object") pen.R(s.x - gap, s.y - gap, s.w + 2 * gap, s.h + 2 * gap);
    else s.points.forEach((p, i) => (i ? pen.L(p.x, p.y) : pen.M(p.x, p.y)));
    pen.stroke(3 / Math.max(1, pen.k));
  }
}
