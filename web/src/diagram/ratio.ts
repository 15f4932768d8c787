// The canvas scale of high-density screens: device pixels per CSS pixel,
// divided by the backing-store ratio that older browsers report.
let ratio: number | undefined;

export function canvasRatio(): number {
  if (ratio !== undefined) return ratio;
  ratio = 1;
  if (typeof window === "undefined" || typeof document === "undefined") return ratio;
  const dpr = window.devicePixelRatio || 1;
  let backing = 1;
  try {
    const ctx = document.createElement("canvas").getContext("2d") as unknown as Record<string, number> | null;
    if (ctx) {
      backing =
        ctx.webkitBackingStorePixelRatio ||
        ctx.mozBackingStorePixelRatio ||
        ctx.msBackingStorePixelRatio ||
        ctx.oBackingStorePixelRatio ||
        ctx.backingStorePixelRatio ||
        1;
    }
  } catch {
    /* no canvas: keep 1 */
  }
  ratio = dpr / backing;
  if (!(ratio > 0) || !Number.isFinite(ratio)) ratio = 1;
  return ratio;
}
