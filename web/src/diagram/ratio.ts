// The canvas scale of high-density screens: device pixels per CSS pixel,
// divided by the backing-store ratio that older browsers report. It
// changes with the browser's zoom and when the window moves to another
// screen.
let backing: number | undefined;

function backingRatio(): number {
  if (backing !== undefined) return backing;
  backing = 1;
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
  return backing;
}

export function canvasRatio(): number {
  if (typeof window === "undefined" || typeof document === "undefined") return 1;
  const r = (window.devicePixelRatio || 1) / backingRatio();
  return r > 0 && Number.isFinite(r) ? r : 1;
}

/**
 * Calls back with the new ratio whenever the device pixel ratio changes:
 * the resolution query tells when the window moves to another screen; a
 * resize is looked at too, since the browser's zoom resizes the page and
 * emulated screens do not always answer the query.
 */
export function watchRatio(changed: (ratio: number) => void): void {
  if (typeof window === "undefined" || !window.matchMedia) return;
  let last = canvasRatio();
  const check = () => {
    const r = canvasRatio();
    if (r === last) return;
    last = r;
    changed(r);
  };
  const arm = () => {
    const q = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    q.addEventListener(
      "change",
      () => {
        arm();
        check();
      },
      { once: true },
    );
  };
  arm();
  window.addEventListener("resize", check);
}
