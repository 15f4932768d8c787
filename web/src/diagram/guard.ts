// On a Mac a horizontal swipe to the left over a panel that cannot scroll
// further left would make the browser go back a page, leaving the model.
const PANELS = "#leftc, #topc, .dialog, .dgbar";

function canScrollLeft(from: Element | null, panel: Element): boolean {
  for (let e = from; e; e = e.parentElement) {
    if (e.scrollWidth > e.clientWidth && e.scrollLeft > 0) return true;
    if (e === panel) break;
  }
  return false;
}

/** Whether a wheel event over target is such a swipe that must not reach the browser. */
export function blocksSwipe(target: Element | null, dx: number, dy: number): boolean {
  if (!target || !(dx < 0 && Math.abs(dx) > Math.abs(dy))) return false;
  const panel = target.closest(PANELS);
  return panel !== null && !canScrollLeft(target, panel);
}

export function installSwipeGuard(doc: Document): void {
  doc.addEventListener(
    "wheel",
    (e) => {
      if (blocksSwipe(e.target as Element | null, e.deltaX, e.deltaY)) e.preventDefault();
    },
    { passive: false },
  );
}
