// Where a link leaves the rectangle of the symbol it starts or ends at.
import type { Pt } from "./types";

export interface Rect {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** A first segment that starts this close outside the rectangle still counts as leaving it. */
export const TOLERANCE = 5;

function inside(p: Pt, r: Rect): boolean {
  return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

/** The point where the segment (p, q) leaves the rectangle, or none. */
export function rectExit(p0: Pt, q0: Pt, r: Rect): Pt | undefined {
  const left = r.x;
  const right = r.x + r.w;
  const top = r.y;
  const bottom = r.y + r.h;
  let p = { x: p0.x, y: p0.y };
  let q = { x: q0.x, y: q0.y };
  if (inside(q, r)) [p, q] = [q, p];
  if (!inside(p, r)) {
    if (p.x < left && left - p.x <= TOLERANCE) p.x = left;
    else if (p.x > right && p.x - right <= TOLERANCE) p.x = right;
    if (p.y < top && top - p.y <= TOLERANCE) p.y = top;
    else if (p.y > bottom && p.y - bottom <= TOLERANCE) p.y = bottom;
    if (!inside(p, r)) return undefined;
  }
  if (p.x === q.x) {
    if (q.y < top) return { x: p.x, y: top };
    if (q.y > bottom) return { x: p.x, y: bottom };
    return undefined;
  }
  const side = q.x < p.x ? left : right;
  const slope = (q.y - p.y) / (q.x - p.x);
  const m = Math.round(p.y + slope * (side - p.x));
  const xAt = (y: number) => Math.round(p.x + (y - p.y) / slope);
  if (m < top) {
    if (!(q.y < top)) return undefined;
    return { x: xAt(top), y: top };
  }
  if (m > bottom) {
    if (!(q.y > bottom)) return undefined;
    return { x: xAt(bottom), y: bottom };
  }
  const beyond = side === left ? q.x < left : q.x > right;
  return beyond ? { x: side, y: m } : undefined;
}

/**
 * The two end points of a link: walking the segments from the first point
 * against the source rectangle and from the last point backwards against
 * the destination rectangle; the first and last points when none leaves.
 */
export function endPoints(points: Pt[], src?: Rect, dst?: Rect): [Pt, Pt] {
  const n = points.length;
  let a: Pt | undefined;
  let b: Pt | undefined;
  if (src) for (let i = 0; i + 1 < n && !a; i++) a = rectExit(points[i], points[i + 1], src);
  if (dst) for (let i = n - 1; i > 0 && !b; i--) b = rectExit(points[i], points[i - 1], dst);
  return [a ?? { ...points[0] }, b ?? { ...points[n - 1] }];
}
