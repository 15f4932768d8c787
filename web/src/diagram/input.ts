// Mouse, wheel, touch and thumbnail input of the canvas view.
import { click, detailTarget, type Modifier } from "./clicks";
import { hitAny } from "./hit";
import { isFirefox, isIOS, isMac, isWindows } from "./platform";
import type { Pt } from "./types";
import type { CanvasView } from "./view";

type Legacy = WheelEvent & { wheelDeltaX?: number; wheelDelta?: number };

/** Wheel pixels that zoom by a factor of e: a mouse notch of 100 zooms by about a fifth. */
const WHEEL_ZOOM = 500;

/** The zoom factor of a Ctrl (or ⌘) wheel event, trackpad pinches included; a notch is held to 100 pixels. */
export function wheelZoomFactor(e: { deltaY: number; deltaMode: number }): number {
  const d = e.deltaMode === 1 ? e.deltaY * 33 : e.deltaMode === 2 ? e.deltaY * 800 : e.deltaY;
  return Math.exp(-Math.max(-100, Math.min(100, d)) / WHEEL_ZOOM);
}

/** The scroll amounts of a wheel event: the view scrolls by them. */
export function wheelAmounts(e: Legacy, firefoxOnWindows = isFirefox && isWindows): [number, number] {
  const h = -e.deltaX || e.wheelDeltaX || 0;
  let v = -e.deltaY || (h === 0 ? e.wheelDelta : 0) || -(e.detail || 0) || 0;
  if (firefoxOnWindows) v *= 5;
  return [h === 0 ? 0 : -h, v === 0 ? 0 : -v];
}

function modifier(e: MouseEvent): Modifier {
  return e.shiftKey ? "shift" : e.altKey ? "alt" : "none";
}

function tapAt(view: CanvasView, p: Pt, tap: boolean, mod: Modifier): void {
  const c = view.shown;
  if (!c) return;
  click(c.selection, hitAny(c, p.x, p.y), mod, tap, {
    clear: () => view.clearSelection(),
    add: (s) => view.select(s),
    remove: (s) => view.unselect(s),
    open: (s) => view.open(s),
  });
  view.env.bus.send("viewchange");
}

function openAt(view: CanvasView, p: Pt, second?: Pt): void {
  const c = view.shown;
  if (!c) return;
  const s = detailTarget(c, p, second);
  if (s) view.open(s);
}

interface Finger {
  x: number;
  y: number;
}

/** Pixels a pointer must move before a press becomes a drag rather than a click. */
export const DRAG_SLOP = 3;

/** The distance between the first two fingers. */
function spread(fingers: Map<number, Finger>): number {
  const [a, b] = [...fingers.values()];
  return a && b ? Math.hypot(a.x - b.x, a.y - b.y) : 0;
}

function installTouch(view: CanvasView, area: HTMLElement): void {
  const fingers = new Map<number, Finger>();
  let count = 0;
  let moved = false;
  let first: Pt[] = [];
  /** Two fingers apart by this much when the pinch last zoomed. */
  let pinch = 0;
  area.addEventListener(
    "touchstart",
    (e) => {
      e.preventDefault();
      if (fingers.size === 0) {
        moved = false;
        first = [];
      }
      for (const t of Array.from(e.changedTouches)) {
        fingers.set(t.identifier, { x: t.clientX, y: t.clientY });
        first.push({ x: t.clientX, y: t.clientY });
      }
      count = Math.max(count, fingers.size);
      pinch = fingers.size === 2 ? spread(fingers) : 0;
    },
    { passive: false },
  );
  area.addEventListener(
    "touchmove",
    (e) => {
      e.preventDefault();
      let sx = 0;
      let sy = 0;
      let dx = 0;
      let dy = 0;
      let same = true;
      for (const t of Array.from(e.changedTouches)) {
        const f = fingers.get(t.identifier);
        if (!f) continue;
        const mx = t.clientX - f.x;
        const my = t.clientY - f.y;
        const gx = Math.sign(mx);
        const gy = Math.sign(my);
        if ((sx && gx && gx !== sx) || (sy && gy && gy !== sy)) same = false;
        sx = sx || gx;
        sy = sy || gy;
        if (Math.abs(mx) > Math.abs(dx)) dx = mx;
        if (Math.abs(my) > Math.abs(dy)) dy = my;
        f.x = t.clientX;
        f.y = t.clientY;
      }
      const d = fingers.size === 2 ? spread(fingers) : 0;
      if (pinch > 0 && d > 0 && Math.abs(d - pinch) > 2) {
        // Two fingers moving apart or together zoom about the point between them.
        const [a, b] = [...fingers.values()];
        const r = view.container.getBoundingClientRect();
        view.zoomTo((view.zoom * d) / pinch, (a.x + b.x) / 2 - r.left, (a.y + b.y) / 2 - r.top);
        pinch = d;
        moved = true;
        return;
      }
      if (same && (dx !== 0 || dy !== 0)) {
        // The content follows the fingers.
        view.scrollBy(-dx, -dy);
        moved = true;
      }
    },
    { passive: false },
  );
  const end = (e: TouchEvent) => {
    e.preventDefault();
    for (const t of Array.from(e.changedTouches)) fingers.delete(t.identifier);
    if (fingers.size > 0) return;
    const n = count;
    count = 0;
    if (moved) return;
    if (n === 1 && first[0]) tapAt(view, view.toDiagram(first[0].x, first[0].y), true, "none");
    else if (n === 2 && first[1]) {
      openAt(view, view.toDiagram(first[0].x, first[0].y), view.toDiagram(first[1].x, first[1].y));
    }
  };
  area.addEventListener("touchend", end, { passive: false });
  area.addEventListener("touchcancel", end, { passive: false });
}

/**
 * Drag to move the view: on empty canvas, anywhere while Space is held,
 * or with the middle button. A press that does not move stays a click.
 */
function installDrag(view: CanvasView, area: HTMLElement): { swallowClick(): boolean } {
  let start: { x: number; y: number; id: number } | undefined;
  let last = { x: 0, y: 0 };
  let dragging = false;
  let dragged = false;
  area.addEventListener("pointerdown", (e) => {
    if (e.pointerType === "touch") return;
    dragged = false;
    const empty = e.button === 0 && view.shown !== undefined && view.hitAt(e.clientX, e.clientY) === undefined;
    if (!(e.button === 1 || (e.button === 0 && (view.spaceHeld || empty)))) return;
    if (e.button === 1) e.preventDefault();
    start = { x: e.clientX, y: e.clientY, id: e.pointerId };
    last = { x: e.clientX, y: e.clientY };
    dragging = false;
  });
  area.addEventListener("pointermove", (e) => {
    if (!start || e.pointerId !== start.id) return;
    if (!dragging && Math.hypot(e.clientX - start.x, e.clientY - start.y) < DRAG_SLOP) return;
    if (!dragging) {
      dragging = true;
      area.setPointerCapture(e.pointerId);
      area.classList.add("dgpanning");
    }
    // The content follows the pointer.
    view.scrollBy(last.x - e.clientX, last.y - e.clientY);
    last = { x: e.clientX, y: e.clientY };
  });
  const end = (e: PointerEvent) => {
    if (!start || e.pointerId !== start.id) return;
    dragged = dragging;
    start = undefined;
    dragging = false;
    area.classList.remove("dgpanning");
  };
  area.addEventListener("pointerup", end);
  area.addEventListener("pointercancel", end);
  // The middle button's own scrolling would fight the drag.
  area.addEventListener("mousedown", (e) => {
    if (e.button === 1) e.preventDefault();
  });
  return {
    swallowClick() {
      const d = dragged;
      dragged = false;
      return d;
    },
  };
}

/** The viewport frame of the thumbnail follows a drag; its centre goes where the pointer goes. */
function installFrameDrag(view: CanvasView): { swallowClick(): boolean } {
  const box = view.thumbBox;
  let grab: { dx: number; dy: number; id: number } | undefined;
  let moved = false;
  let dragged = false;
  const at = (e: PointerEvent) => {
    const r = box.getBoundingClientRect();
    return { x: e.clientX - r.left - box.clientLeft, y: e.clientY - r.top - box.clientTop };
  };
  view.frame.addEventListener("pointerdown", (e) => {
    if (e.button !== 0) return;
    const p = at(e);
    // Where in the frame it was taken, from the frame's centre.
    const f = view.frameRect;
    grab = { dx: p.x - (f.x + f.w / 2), dy: p.y - (f.y + f.h / 2), id: e.pointerId };
    moved = false;
    dragged = false;
    view.frame.setPointerCapture(e.pointerId);
    e.preventDefault();
  });
  view.frame.addEventListener("pointermove", (e) => {
    if (!grab || e.pointerId !== grab.id) return;
    moved = true;
    const p = at(e);
    view.jump(p.x - grab.dx, p.y - grab.dy);
  });
  const end = (e: PointerEvent) => {
    if (!grab || e.pointerId !== grab.id) return;
    grab = undefined;
    dragged = moved;
  };
  view.frame.addEventListener("pointerup", end);
  view.frame.addEventListener("pointercancel", end);
  return {
    swallowClick() {
      const d = dragged;
      dragged = false;
      return d;
    },
  };
}

export function installInput(view: CanvasView): void {
  const area = view.container;
  const drag = installDrag(view, area);
  area.addEventListener("click", (e) => {
    e.preventDefault();
    // The end of a drag is no click.
    if (drag.swallowClick()) return;
    tapAt(view, view.toDiagram(e.clientX, e.clientY), false, modifier(e));
  });
  area.addEventListener("dblclick", (e) => {
    e.preventDefault();
    openAt(view, view.toDiagram(e.clientX, e.clientY));
  });
  area.addEventListener(
    "wheel",
    (e) => {
      e.preventDefault();
      if (e.ctrlKey || e.metaKey) {
        const r = view.container.getBoundingClientRect();
        view.zoomTo(view.zoom * wheelZoomFactor(e), e.clientX - r.left, e.clientY - r.top);
        return;
      }
      let [dx, dy] = wheelAmounts(e as Legacy);
      // Shift turns a vertical wheel sideways where the browser does not.
      if (e.shiftKey && dx === 0) [dx, dy] = [dy, 0];
      if (dx !== 0) view.scrollBy(dx, 0);
      if (dy !== 0) view.scrollBy(0, dy);
    },
    { passive: false },
  );
  if (isIOS || navigator.maxTouchPoints > 0) installTouch(view, area);
  const frameDrag = installFrameDrag(view);
  // The thumbnail: its canvas at the pointer's offset, the frame at its own offset plus its position.
  view.thumbBox.addEventListener("click", (e) => {
    e.preventDefault();
    e.stopPropagation();
    const t = e.target as HTMLElement;
    if (frameDrag.swallowClick()) return;
    if (t === view.frame) view.jump(e.offsetX + view.frame.offsetLeft + 1, e.offsetY + view.frame.offsetTop + 1);
    else if (t.tagName === "CANVAS") view.jump(e.offsetX, e.offsetY);
  });
  if (isFirefox && isMac) {
    // Firefox on a Mac has no horizontal swipe over the canvas: two buttons instead.
    const button = (text: string, style: string, d: number) => {
      const b = document.createElement("button");
      b.type = "button";
      b.textContent = text;
      b.className = "dgstep";
      b.setAttribute("style", style);
      b.addEventListener("click", () => view.scrollBy(d, 0));
      view.hbar.parentElement?.append(b);
    };
    button("<", "left:202px", -50);
    button(">", "right:15px", 50);
  }
}
