// Hit boxes of links and free line shapes: one box per part polyline,
// widened so that thin parts can still be hit, and a box around them all.
import type { Box, HitBoxes, Pt } from "./types";

/** The box of a polyline: 3 more to the right and below, and 3 to the left or above when it is flat. */
export function partBox(points: Pt[]): Box {
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (const p of points) {
    if (p.x < x0) x0 = p.x;
    if (p.x > x1) x1 = p.x;
    if (p.y < y0) y0 = p.y;
    if (p.y > y1) y1 = p.y;
  }
  if (x1 === x0) x0 -= 3;
  if (y1 === y0) y0 -= 3;
  return { x0, y0, x1: x1 + 3, y1: y1 + 3 };
}

export function takeIn(b: Box, p: Box): void {
  if (p.x0 < b.x0) b.x0 = p.x0;
  if (p.y0 < b.y0) b.y0 = p.y0;
  if (p.x1 > b.x1) b.x1 = p.x1;
  if (p.y1 > b.y1) b.y1 = p.y1;
}

/** Hit boxes of the part polylines; the overall box starts at start (or empty). */
export function hitBoxes(parts: Pt[][], start?: Pt): HitBoxes {
  const overall: Box = start
    ? { x0: start.x, y0: start.y, x1: start.x, y1: start.y }
    : { x0: 10000, y0: 10000, x1: -10000, y1: -10000 };
  const boxes: Box[] = [];
  for (const part of parts) {
    if (part.length === 0) continue;
    const b = partBox(part);
    boxes.push(b);
    takeIn(overall, b);
  }
  return { overall, parts: boxes };
}

function inBox(b: Box, x: number, y: number): boolean {
  return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1;
}

/** A point hits when it lies in the overall box and in at least one part box. */
export function hits(h: HitBoxes, x: number, y: number): boolean {
  if (!inBox(h.overall, x, y)) return false;
  for (const b of h.parts) if (inBox(b, x, y)) return true;
  return false;
}
