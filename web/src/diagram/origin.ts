// Where the viewport starts when a diagram is shown.
import type { Extent, ObjectSymbol, Pt } from "./types";

export interface Viewport {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** Whether a rectangle meets the viewport, edges included. */
export function meets(v: Viewport, x: number, y: number, w: number, h: number): boolean {
  return x <= v.x + v.w && x + w >= v.x && y <= v.y + v.h && y + h >= v.y;
}

/** The origin that centres a symbol in a view of w by h, never left of or above the symbol. */
export function centreOn(s: { x: number; y: number; w: number; h: number }, w: number, h: number): Pt {
  return { x: s.x - Math.max((w - s.w) / 2, 0), y: s.y - Math.max((h - s.h) / 2, 0) };
}

/**
 * The first origin of a diagram without a symbol to show: the one it had
 * when it was left, else the centre of its extent when some object symbol
 * is visible there, else the first object symbol, else the extent's corner.
 */
export function firstOrigin(
  objects: readonly (ObjectSymbol | undefined)[],
  e: Extent,
  w: number,
  h: number,
  remembered?: Pt,
): Pt {
  if (remembered) return { ...remembered };
  const c = { x: (e.minX + e.maxX) / 2 - w / 2, y: (e.minY + e.maxY) / 2 - h / 2 };
  const v = { x: c.x, y: c.y, w, h };
  for (const s of objects) if (s && meets(v, s.x, s.y, s.w, s.h)) return c;
  const first = objects[1];
  if (first) return { x: first.x, y: first.y };
  return { x: e.minX, y: e.minY };
}
