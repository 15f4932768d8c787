// The canvas view: three stacked canvases (links and free shapes, object
// symbols, selection marks) that show one diagram at its own scale, the
// scroll bars and the thumbnail. Whatever changes the picture queues the
// symbols to draw and asks for an animation frame, which draws them.
import type { PageBus } from "../shared/events";
import { detailEvent } from "./clicks";
import { drawFreeLine, drawRegion } from "./draw_free";
import { drawLink } from "./draw_link";
import { drawObject } from "./draw_object";
import type { DrawEnv } from "./env";
import { centreOn, firstOrigin, meets, type Viewport } from "./origin";
import { Pen } from "./pen";
import { canvasRatio } from "./ratio";
import { type Axis, barPosition, fillerLength, jumpTarget, originOfBar, scrollTarget } from "./scroll";
import { drawMark, markOf } from "./selection";
import { buildThumbnail } from "./thumbnail";
import { type AnySymbol, contentOf, type DiagramContent, type LinkLike, type Pt } from "./types";
import { el } from "../shared/dom";

/** The canvases reach 20 pixels under the scroll bars. */
export const MARGIN = 20;
/** Least time between two drawings. */
export const FRAME_MS = 16;

export interface ViewEnv extends DrawEnv {
  readonly bus: PageBus;
}

/** Timing of the drawings, for benchmarks and tests. */
export interface DrawStats {
  frames: number[];
  draws: number;
  firstDrawn?: number;
}

function box(s: LinkLike): { x: number; y: number; w: number; h: number } | undefined {
  if (s.kind === "region") return s;
  // A link not yet drawn counts by the box its points and marks can reach.
  const b = s.kind === "line" ? s.hit.overall : s.geo ? s.geo.hit.overall : s.reach;
  return b ? { x: b.x0, y: b.y0, w: b.x1 - b.x0, h: b.y1 - b.y0 } : undefined;
}

export class CanvasView {
  readonly root: HTMLDivElement;
  readonly container: HTMLDivElement;
  readonly canvases: HTMLCanvasElement[];
  readonly pens: Pen[];
  readonly hbar: HTMLDivElement;
  readonly vbar: HTMLDivElement;
  private readonly hfill: HTMLDivElement;
  private readonly vfill: HTMLDivElement;
  readonly thumbBox: HTMLDivElement;
  readonly frame: HTMLDivElement;
  readonly ratio = canvasRatio();
  /** Diagram coordinates of the canvases' top-left corner. */
  ox = 0;
  oy = 0;
  /** Canvas size in CSS pixels. */
  width = 0;
  height = 0;
  shown?: DiagramContent;
  /** Shown in the page at least once: from then on it draws and follows resizes. */
  shownOnce = false;
  private lastDraw = -Infinity;
  /** An animation frame is asked for. */
  private frameAsked = false;
  private expectLeft = -1;
  private expectTop = -1;
  private resizePending = false;
  readonly stats: DrawStats = { frames: [], draws: 0 };

  constructor(
    readonly parent: HTMLElement,
    readonly env: ViewEnv,
  ) {
    this.canvases = [0, 1, 2].map((i) => el("canvas", { className: "dglayer", style: `z-index:${i + 1}` }));
    this.pens = this.canvases.map((c) => new Pen(c.getContext("2d")!, this.ratio));
    this.container = el("div", { className: "dgcanvas" }, ...this.canvases);
    this.hfill = el("div", { className: "dgfill" });
    this.vfill = el("div", { className: "dgfill" });
    this.hbar = el("div", { className: "dgbar dghbar" }, this.hfill);
    this.vbar = el("div", { className: "dgbar dgvbar" }, this.vfill);
    this.frame = el("div", { className: "dgframe" });
    this.thumbBox = el("div", { className: "dgthumb", style: "display:none" }, this.frame);
    this.root = el("div", { className: "dgview" }, this.container, this.hbar, this.vbar, this.thumbBox);
    this.hbar.addEventListener("scroll", () => this.onBar(true));
    this.vbar.addEventListener("scroll", () => this.onBar(false));
  }

  /** Shows the view if hidden, and draws what is queued. */
  showView(): void {
    if (!this.root.isConnected) this.parent.append(this.root);
    this.shownOnce = true;
    this.askFrame();
  }

  // --- size ---

  /** Takes the container's size; true when the canvases changed size. */
  measure(): boolean {
    const w = this.container.clientWidth + MARGIN;
    const h = this.container.clientHeight + MARGIN;
    if (w === this.width && h === this.height) return false;
    this.width = w;
    this.height = h;
    for (const c of this.canvases) {
      c.width = Math.ceil(w * this.ratio);
      c.height = Math.ceil(h * this.ratio);
      c.style.width = w + "px";
      c.style.height = h + "px";
    }
    for (const p of this.pens) p.invalidate();
    return true;
  }

  /** "resized": half a second later, measure again and fit canvases, bars and thumbnail. */
  resized(): void {
    if (this.resizePending || !this.shownOnce) return;
    this.resizePending = true;
    setTimeout(() => {
      this.resizePending = false;
      if (this.measure()) this.refresh();
      this.placeThumbnail();
      this.sizeBars();
    }, 500);
  }

  // --- axes and scrolling ---

  axisX(): Axis {
    const e = this.shown!.extent;
    return { min: e.minX, max: e.maxX, view: this.width };
  }

  axisY(): Axis {
    const e = this.shown!.extent;
    return { min: e.minY, max: e.maxY, view: this.height };
  }

  viewport(): Viewport {
    return { x: this.ox, y: this.oy, w: this.width, h: this.height };
  }

  /** Sets the origin; whole units keep one-pixel lines sharp. */
  private setOrigin(x: number, y: number): void {
    this.ox = Math.round(x);
    this.oy = Math.round(y);
  }

  /** Scrolls by (dx, dy) within the bounds. */
  scrollBy(dx: number, dy: number): void {
    // A diagram with no box or free shape has no extent to scroll over.
    if (!this.shown || this.shown.extent.maxX < this.shown.extent.minX) return;
    const x = dx !== 0 ? scrollTarget(this.ox, dx, this.axisX()) : this.ox;
    const y = dy !== 0 ? scrollTarget(this.oy, dy, this.axisY()) : this.oy;
    this.moveTo(x, y);
  }

  /** Centres the view on pixel (px, py) of the thumbnail. */
  jump(px: number, py: number): void {
    const t = this.shown?.thumbnail;
    if (!this.shown || !t || !t.canvas) return;
    this.moveTo(jumpTarget(px, t.width, this.axisX()), jumpTarget(py, t.height, this.axisY()));
  }

  private moveTo(x: number, y: number): void {
    const ox = this.ox;
    const oy = this.oy;
    this.setOrigin(x, y);
    if (this.ox === ox && this.oy === oy) return;
    this.refresh();
    this.setBars();
    this.moveFrame();
  }

  private onBar(horizontal: boolean): void {
    if (!this.shown) return;
    const bar = horizontal ? this.hbar : this.vbar;
    const pos = horizontal ? bar.scrollLeft : bar.scrollTop;
    const expected = horizontal ? this.expectLeft : this.expectTop;
    // The view's own setting of the bar comes back as a scroll event.
    if (Math.abs(pos - expected) < 1) return;
    if (horizontal) this.setOrigin(originOfBar(pos, this.axisX()), this.oy);
    else this.setOrigin(this.ox, originOfBar(pos, this.axisY()));
    if (horizontal) this.expectLeft = pos;
    else this.expectTop = pos;
    this.refresh();
    this.moveFrame();
  }

  sizeBars(): void {
    if (!this.shown) return;
    this.hfill.style.width = fillerLength(this.axisX(), this.hbar.clientWidth) + "px";
    this.vfill.style.height = fillerLength(this.axisY(), this.vbar.clientHeight) + "px";
    this.setBars();
  }

  setBars(): void {
    if (!this.shown) return;
    this.hbar.scrollLeft = barPosition(this.ox, this.axisX());
    this.vbar.scrollTop = barPosition(this.oy, this.axisY());
    this.expectLeft = this.hbar.scrollLeft;
    this.expectTop = this.vbar.scrollTop;
  }

  // --- thumbnail ---

  placeThumbnail(): void {
    const c = this.shown;
    if (!c) return;
    if (!c.thumbnail) c.thumbnail = buildThumbnail(c, this.ratio);
    const t = c.thumbnail;
    for (const old of [...this.thumbBox.querySelectorAll("canvas")]) old.remove();
    if (!t.canvas) {
      this.thumbBox.style.display = "none";
      return;
    }
    this.thumbBox.style.display = "";
    this.thumbBox.style.width = t.width + "px";
    this.thumbBox.style.height = t.height + "px";
    this.thumbBox.prepend(t.canvas);
    this.frame.style.width = this.width * t.scale + "px";
    this.frame.style.height = this.height * t.scale + "px";
    this.moveFrame();
  }

  moveFrame(): void {
    const c = this.shown;
    const t = c?.thumbnail;
    if (!c || !t || !t.canvas) return;
    this.frame.style.left = (this.ox - c.extent.minX) * t.scale + "px";
    this.frame.style.top = (this.oy - c.extent.minY) * t.scale + "px";
  }

  // --- showing ---

  /** The content of a diagram of the store, for tests and benchmarks. */
  contentOf(id: number): DiagramContent | undefined {
    const d = this.env.store.diagram(id);
    return d && contentOf(d);
  }

  /** "sdgm": shows a diagram, centred on a symbol when one is named. */
  show(id: number, symbolId?: number): void {
    this.showView();
    const d = this.env.store.diagram(id);
    if (!d || !d.loaded) return;
    const c = contentOf(d);
    const sym = symbolId ? c.objects[symbolId] : undefined;
    if (this.shown === c) {
      if (sym) {
        const o = centreOn(sym, this.width, this.height);
        this.setOrigin(o.x, o.y);
        this.setBars();
        this.moveFrame();
        this.clearSelection();
        this.select(sym);
        this.refresh();
      }
      return;
    }
    this.measure();
    if (this.shown) {
      this.shown.remembered = { x: this.ox, y: this.oy };
      this.shown.emptyQueues();
    }
    let o: Pt;
    if (sym) {
      o = centreOn(sym, this.width, this.height);
      this.shown = c;
      this.clearSelection();
      this.select(sym);
    } else {
      o = firstOrigin(c.objects, c.extent, this.width, this.height, c.remembered);
      this.shown = c;
    }
    this.setOrigin(o.x, o.y);
    this.placeThumbnail();
    this.sizeBars();
    this.refresh();
  }

  // --- selection ---

  select(s: AnySymbol): void {
    const c = this.shown;
    if (!c || c.selection.includes(s)) return;
    s.mark = markOf(s);
    c.selection.push(s);
    c.queues[2].push(s);
    this.queued(c);
  }

  clearSelection(): void {
    const c = this.shown;
    if (!c) return;
    for (const s of c.selection) s.mark = undefined;
    c.selection.length = 0;
    c.clears[2] = true;
    c.queues[2].length = 0;
    this.queued(c);
  }

  unselect(s: AnySymbol): void {
    const c = this.shown;
    if (!c) return;
    const i = c.selection.indexOf(s);
    if (i < 0) return;
    c.selection.splice(i, 1);
    s.mark = undefined;
    c.clears[2] = true;
    c.queues[2] = c.selection.slice();
    this.queued(c);
  }

  /** Opens the details of a symbol, as a double click does. */
  open(s: AnySymbol): void {
    const ev = detailEvent(this.env.store, s);
    if (ev?.[0] === "showfpr") this.env.bus.post(ev[0], ev[1]);
    else if (ev) this.env.bus.post(ev[0], ev[1]);
  }

  // --- drawing ---

  /** Queues a clear of every layer and whatever meets the viewport. */
  refresh(): void {
    const c = this.shown;
    if (!c) return;
    const v = this.viewport();
    c.clears[0] = c.clears[1] = c.clears[2] = true;
    const bottom: LinkLike[] = [];
    for (const s of c.links) {
      if (!s) continue;
      const b = box(s);
      if (!b || meets(v, b.x, b.y, b.w, b.h)) bottom.push(s);
    }
    const middle = [];
    for (const s of c.objects) if (s && meets(v, s.x, s.y, s.w, s.h)) middle.push(s);
    c.queues[0] = bottom;
    c.queues[1] = middle;
    c.queues[2] = c.selection.slice();
    this.queued(c);
  }

  /** Something is queued on c: it is drawn in the next animation frame. */
  private queued(c: DiagramContent): void {
    c.redraw = true;
    this.askFrame();
  }

  private askFrame(): void {
    if (this.frameAsked || !this.shownOnce) return;
    this.frameAsked = true;
    requestAnimationFrame((t) => this.onFrame(t));
  }

  /** Draws the queues of the shown diagram, at most once per FRAME_MS. */
  private onFrame(t: number): void {
    this.frameAsked = false;
    const c = this.shown;
    // Drawn already, by a direct call of draw, or queued for another diagram.
    if (!c || !c.redraw) return;
    if (t - this.lastDraw < FRAME_MS) {
      this.askFrame();
      return;
    }
    this.lastDraw = t;
    const start = performance.now();
    this.draw(c);
    const spent = performance.now() - start;
    this.stats.frames.push(spent);
    if (this.stats.frames.length > 2000) this.stats.frames.shift();
    this.stats.draws++;
    if (this.stats.firstDrawn === undefined) this.stats.firstDrawn = performance.now();
  }

  /** Draws and empties the queues: bottom, middle, top layer. */
  draw(c: DiagramContent): void {
    const env = this.env;
    for (let layer = 0; layer < 3; layer++) {
      const pen = this.pens[layer].at(this.ox, this.oy);
      if (c.clears[layer]) pen.clearAll();
      c.clears[layer] = false;
      const q = c.queues[layer];
      c.queues[layer] = [];
      for (const s of q) {
        if (layer === 2) {
          if (s.mark) drawMark(pen, s.mark);
        } else if (s.kind === "object") drawObject(pen, env, s);
        else if (s.kind === "link") drawLink(pen, s);
        else if (s.kind === "region") drawRegion(pen, s);
        else drawFreeLine(pen, s);
      }
    }
    c.redraw = false;
  }

  /** Client point of a mouse or touch event to diagram coordinates. */
  toDiagram(clientX: number, clientY: number): Pt {
    const r = this.container.getBoundingClientRect();
    return { x: clientX - r.left + this.ox, y: clientY - r.top + this.oy };
  }
}
