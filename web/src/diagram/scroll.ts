// Scrolling along one axis: bounds, targets, scroll bar positions and the
// thumbnail's jumps. Given for x; y is the same with heights.

export interface Axis {
  /** Smallest and largest extent value along the axis. */
  min: number;
  max: number;
  /** Canvas size along the axis. */
  view: number;
  /** Units of the extent that stay in view at either side: 20 screen pixels, so 20 units at 100 %. */
  keep?: number;
}

/** The content may scroll until 20 units of it (the keep) remain in view at either side. */
export function lowerBound(a: Axis): number {
  return a.min - a.view + (a.keep ?? 20);
}

export function upperBound(a: Axis): number {
  return a.max - (a.keep ?? 20);
}

/**
 * The new origin of a relative scroll by d: a scroll back is held by the
 * lower bound, any other by the upper bound only.
 */
export function scrollTarget(origin: number, d: number, a: Axis): number {
  const t = origin + d;
  return d < 0 ? Math.max(t, lowerBound(a)) : Math.min(t, upperBound(a));
}

/** The origin that a click at pixel p of a thumbnail of the given size centres on. */
export function jumpTarget(p: number, thumbSize: number, a: Axis): number {
  const t = (p / thumbSize) * (a.max - a.min) + a.min - a.view / 2;
  return Math.min(t, upperBound(a));
}

/** Scroll bar position of an origin. */
export function barPosition(origin: number, a: Axis): number {
  return origin - lowerBound(a);
}

/** Origin of a scroll bar position. */
export function originOfBar(s: number, a: Axis): number {
  return s + lowerBound(a);
}

/** Length of the scroll bar's filler, so that its two extremes are the two bounds. */
export function fillerLength(a: Axis, barLength = a.view): number {
  return Math.max(0, a.max - a.min + 2 * (a.view - (a.keep ?? 20)) - (a.view - barLength));
}
