// The view transform: the diagram point at the canvases' top-left corner
// and the zoom (screen pixels per diagram unit). Drawing, hit testing,
// the thumbnail and the jumps all go through it.
import type { Extent, Pt } from "./types";

export const MIN_ZOOM = 0.05;
export const MAX_ZOOM = 4;
/** Screen pixels kept free around a fitted extent. */
export const FIT_MARGIN = 20;
/** Below this many screen pixels text is not legible. */
export const LEGIBLE_PX = 4;
/** Height of ordinary symbol text at 100 %. */
export const TEXT_PX = 11;
/** The zoom levels the keys and buttons step through. */
export const ZOOM_STEPS = [0.05, 0.1, 0.15, 0.2, 0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1, 1.25, 1.5, 2, 2.5, 3, 4];

export interface Transform {
  ox: number;
  oy: number;
  zoom: number;
}

export function clampZoom(z: number): number {
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, z));
}

/** Whether text of ordinary size is legible at this zoom; below it symbols are drawn plain. */
export function legible(zoom: number): boolean {
  return zoom * TEXT_PX >= LEGIBLE_PX;
}

export function toScreen(t: Transform, x: number, y: number): Pt {
  return { x: (x - t.ox) * t.zoom, y: (y - t.oy) * t.zoom };
}

export function toDiagram(t: Transform, sx: number, sy: number): Pt {
  return { x: sx / t.zoom + t.ox, y: sy / t.zoom + t.oy };
}

/** The transform at another zoom that keeps the diagram point under screen point (sx, sy) where it is. */
export function zoomAbout(t: Transform, zoom: number, sx: number, sy: number): Transform {
  const z = clampZoom(zoom);
  const p = toDiagram(t, sx, sy);
  return { ox: p.x - sx / z, oy: p.y - sy / z, zoom: z };
}

/** The next zoom level up (dir 1) or down (dir -1) from z. */
export function stepZoom(z: number, dir: 1 | -1): number {
  if (dir > 0) return ZOOM_STEPS.find((s) => s > z + 1e-9) ?? MAX_ZOOM;
  for (let i = ZOOM_STEPS.length - 1; i >= 0; i--) if (ZOOM_STEPS[i] < z - 1e-9) return ZOOM_STEPS[i];
  return MIN_ZOOM;
}

/**
 * The transform that shows the extent whole and centred in a view of w by
 * h screen pixels, with margin pixels free at the tighter axis; the zoom
 * never exceeds most. An empty extent keeps zoom 1 at its corner.
 */
export function fitExtent(e: Extent, w: number, h: number, margin = FIT_MARGIN, most = MAX_ZOOM): Transform {
  const ew = e.maxX - e.minX;
  const eh = e.maxY - e.minY;
  if (ew < 0 || eh < 0) return { ox: 0, oy: 0, zoom: 1 };
  const fw = Math.max(1, w - 2 * margin);
  const fh = Math.max(1, h - 2 * margin);
  const z = clampZoom(Math.min(most, ew > 0 ? fw / ew : most, eh > 0 ? fh / eh : most));
  return { ox: (e.minX + e.maxX) / 2 - w / z / 2, oy: (e.minY + e.maxY) / 2 - h / z / 2, zoom: z };
}

/** Whether the extent lies whole in a view of w by h at zoom 1. */
export function fitsAtFull(e: Extent, w: number, h: number): boolean {
  return e.maxX - e.minX <= w && e.maxY - e.minY <= h;
}

/** The origin on whole screen pixels, so one-pixel lines stay sharp; at 100 % whole units. */
export function snapped(t: Transform): Transform {
  return { ox: Math.round(t.ox * t.zoom) / t.zoom, oy: Math.round(t.oy * t.zoom) / t.zoom, zoom: t.zoom };
}

/** The extent of some rectangles. */
export function extentOf(rects: readonly { x: number; y: number; w: number; h: number }[]): Extent {
  const e = { minX: Infinity, minY: Infinity, maxX: -Infinity, maxY: -Infinity };
  for (const r of rects) {
    e.minX = Math.min(e.minX, r.x);
    e.minY = Math.min(e.minY, r.y);
    e.maxX = Math.max(e.maxX, r.x + r.w);
    e.maxY = Math.max(e.maxY, r.y + r.h);
  }
  return rects.length ? e : { minX: 0, minY: 0, maxX: -1, maxY: -1 };
}
