// What part of a diagram an export shows, and at what size: the whole
// diagram, the visible part or the selection; the scale by a factor or a
// chosen width; and the largest picture the browser can allocate.
import type { AnySymbol, DiagramContent, LinkLike } from "../diagram/types";
import type { Area } from "./host";

/** Room around the symbols, for links and marks that reach past the boxes. */
export const MARGIN = 10;

/**
 * The largest picture offered: Chromium allocates no canvas above 16384²
 * pixels in area (it takes sides up to 65535), Firefox none above 32767 a
 * side. A browser that fails below these still gets the message of a
 * picture it could not make.
 */
export const MAX_SIDE = 32767;
export const MAX_AREA = 268_435_456;

export type Region = "all" | "visible" | "selection";

function boxOf(s: AnySymbol): Area | undefined {
  if (s.kind === "object" || s.kind === "region") return s;
  const b = s.kind === "line" ? s.hit?.overall : s.geo ? s.geo.hit.overall : s.reach;
  return b && b.x1 >= b.x0 ? { x: b.x0, y: b.y0, w: b.x1 - b.x0, h: b.y1 - b.y0 } : undefined;
}

/** The smallest area holding every box, with the margin around it; none for no box. */
export function around(boxes: Iterable<Area | undefined>): Area | undefined {
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (const b of boxes) {
    if (!b) continue;
    x0 = Math.min(x0, b.x);
    y0 = Math.min(y0, b.y);
    x1 = Math.max(x1, b.x + b.w);
    y1 = Math.max(y1, b.y + b.h);
  }
  if (x1 < x0) return undefined;
  return { x: Math.floor(x0 - MARGIN), y: Math.floor(y0 - MARGIN), w: Math.ceil(x1 - x0 + 2 * MARGIN), h: Math.ceil(y1 - y0 + 2 * MARGIN) };
}

/** The whole diagram: its extent (boxes and free shapes) with the margin. */
export function wholeArea(c: DiagramContent): Area | undefined {
  const e = c.extent;
  if (e.maxX < e.minX) return undefined;
  return around([{ x: e.minX, y: e.minY, w: e.maxX - e.minX, h: e.maxY - e.minY }]);
}

/**
 * The selected symbols, and the links whose two ends are selected, so that
 * a selection of boxes keeps the lines between them.
 */
export function selectionSymbols(c: DiagramContent): Set<AnySymbol> {
  const set = new Set<AnySymbol>(c.selection);
  for (const l of c.links) {
    if (l?.kind === "link" && l.src && l.dst && set.has(l.src) && set.has(l.dst)) set.add(l as LinkLike);
  }
  return set;
}

export function selectionArea(symbols: Iterable<AnySymbol>): Area | undefined {
  return around([...symbols].map(boxOf));
}

/** Pixel size of an area at a scale. */
export function pixelSize(a: Area, scale: number): { width: number; height: number } {
  return { width: Math.max(1, Math.ceil(a.w * scale)), height: Math.max(1, Math.ceil(a.h * scale)) };
}

/** A picture of this size can be allocated. */
export function fits(width: number, height: number): boolean {
  return width <= MAX_SIDE && height <= MAX_SIDE && width * height <= MAX_AREA;
}

/** The largest scale, in hundredths, at which the area fits the browser's limits. */
export function largestScale(a: Area): number {
  const s = Math.min(MAX_SIDE / a.w, MAX_SIDE / a.h, Math.sqrt(MAX_AREA / (a.w * a.h)));
  let k = Math.floor(s * 100) / 100;
  // Rounding up by ceil in pixelSize can still pass a limit by a pixel.
  while (k > 0.01) {
    const p = pixelSize(a, k);
    if (fits(p.width, p.height)) break;
    k = Math.round((k - 0.01) * 100) / 100;
  }
  return k;
}
