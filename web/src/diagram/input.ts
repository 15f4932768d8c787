// Mouse, wheel, touch and thumbnail input of the canvas view.
import { click, detailTarget, type Modifier } from "./clicks";
import { hitAny } from "./hit";
import { isFirefox, isIOS, isMac, isWindows } from "./platform";
import type { Pt } from "./types";
import type { CanvasView } from "./view";

type Legacy = WheelEvent & { wheelDeltaX?: number; wheelDelta?: number };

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

function installTouch(view: CanvasView, area: HTMLElement): void {
  const fingers = new Map<number, Finger>();
  let count = 0;
  let moved = false;
  let first: Pt[] = [];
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

export function installInput(view: CanvasView): void {
  const area = view.container;
  area.addEventListener("click", (e) => {
    e.preventDefault();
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
      const [dx, dy] = wheelAmounts(e as Legacy);
      if (dx !== 0) view.scrollBy(dx, 0);
      if (dy !== 0) view.scrollBy(0, dy);
    },
    { passive: false },
  );
  if (isIOS) installTouch(view, area);
  // The thumbnail: its canvas at the pointer's offset, the frame at its own offset plus its position.
  view.thumbBox.addEventListener("click", (e) => {
    e.preventDefault();
    e.stopPropagation();
    const t = e.target as HTMLElement;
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
