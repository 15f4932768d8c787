// The canvas view: three stacked canvases (links and free shapes, object
// symbols, selection marks) that show one diagram through the view
// transform (origin and zoom), the scroll bars and the thumbnail. Whatever changes the picture queues the
// symbols to draw and asks for an animation frame, which draws them.
import type { PageBus } from "../shared/events";
import { detailEvent } from "./clicks";
import { drawFreeLine, drawRegion } from "./draw_free";
import { drawLink } from "./draw_link";
import { drawObject } from "./draw_object";
import type { DrawEnv } from "./env";
import { centreOn, firstOrigin, meets, type Viewport } from "./origin";
import { dropPictures, pictureDeadline, picturesDeferred } from "./draw_object";
import { Pen } from "./pen";
import { canvasRatio, watchRatio } from "./ratio";
import { type Axis, barPosition, fillerLength, jumpTarget, originOfBar, scrollTarget } from "./scroll";
import { hitAny } from "./hit";
import { relationsOf, VEIL } from "./relations";
import { drawMark, drawOutlines, markOf } from "./selection";
import { buildThumbnail } from "./thumbnail";
import { extentOf, fitExtent, fitsAtFull, legible, snapped, stepZoom, toDiagram, type Transform, zoomAbout } from "./transform";
import { type AnySymbol, contentOf, type ObjectSymbol, type DiagramContent, type LinkLike, type LinkSymbol, type Pt } from "./types";
import { el } from "../shared/dom";

/** The canvases reach 20 pixels under the scroll bars. */
export const MARGIN = 20;
/** Least time between two drawings. */
export const FRAME_MS = 16;
/** Time of a drawing given to making pictures of symbols. */
export const PICTURE_MS = 8;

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
  /** Device pixels per CSS pixel. */
  ratio = canvasRatio();
  /** Diagram coordinates of the canvases' top-left corner. */
  ox = 0;
  oy = 0;
  /** Screen pixels per diagram unit. */
  zoom = 1;
  /** The viewport in thumbnail pixels, before it is held inside the thumbnail. */
  frameRect = { x: 0, y: 0, w: 0, h: 0 };
  /** The thumbnail is open (else only its button shows). */
  thumbOpen = true;
  /** The button that closes and opens the thumbnail, placed beside it. */
  thumbButton?: HTMLElement;
  /** The Space key is held: a drag anywhere moves the view. */
  spaceHeld = false;
  /** The colour of a symbol's outline on the top layer (a comparison's marks), or none; unset: no outlines. */
  outlineOf?: (s: ObjectSymbol | LinkSymbol) => string | undefined;
  /** Called when the zoom changed, for the toolbar. */
  onZoom?: (zoom: number) => void;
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
    watchRatio((r) => this.setRatio(r));
  }

  /** A new device pixel ratio: canvases, pictures and thumbnail are made again at it. */
  setRatio(r: number): void {
    if (r === this.ratio) return;
    this.ratio = r;
    dropPictures();
    this.width = this.height = 0;
    if (!this.shownOnce) return;
    this.measure();
    this.placeThumbnail();
    this.refresh();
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
    if (w === this.width && h === this.height && this.canvases[0].width === Math.ceil(w * this.ratio)) return false;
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

  /** Along x and y, in diagram units: 20 screen pixels of the extent stay in view. */
  axisX(): Axis {
    const e = this.shown!.extent;
    return { min: e.minX, max: e.maxX, view: this.width / this.zoom, keep: 20 / this.zoom };
  }

  axisY(): Axis {
    const e = this.shown!.extent;
    return { min: e.minY, max: e.maxY, view: this.height / this.zoom, keep: 20 / this.zoom };
  }

  /** The canvases' area in diagram units. */
  viewport(): Viewport {
    return { x: this.ox, y: this.oy, w: this.width / this.zoom, h: this.height / this.zoom };
  }

  transform(): Transform {
    return { ox: this.ox, oy: this.oy, zoom: this.zoom };
  }

  /** Sets the origin; whole screen pixels keep one-pixel lines sharp. */
  private setOrigin(x: number, y: number): void {
    const t = snapped({ ox: x, oy: y, zoom: this.zoom });
    this.ox = t.ox;
    this.oy = t.oy;
  }

  /** Scrolls by (dx, dy) screen pixels within the bounds. */
  scrollBy(dx: number, dy: number): void {
    // A diagram with no box or free shape has no extent to scroll over.
    if (!this.shown || this.shown.extent.maxX < this.shown.extent.minX) return;
    const x = dx !== 0 ? scrollTarget(this.ox, dx / this.zoom, this.axisX()) : this.ox;
    const y = dy !== 0 ? scrollTarget(this.oy, dy / this.zoom, this.axisY()) : this.oy;
    this.moveTo(x, y);
  }

  // --- zoom ---

  /** Takes a transform: origin, zoom, bars, thumbnail frame and drawing follow. */
  setTransform(t: Transform): void {
    const zoomed = t.zoom !== this.zoom;
    this.zoom = t.zoom;
    this.setOrigin(t.ox, t.oy);
    if (!this.shown) return;
    if (zoomed) {
      this.sizeBars();
      this.onZoom?.(this.zoom);
    } else this.setBars();
    this.moveFrame();
    this.refresh();
  }

  /** Zooms to z keeping the diagram point under (sx, sy), in pixels of the container, where it is; by default its centre. */
  zoomTo(z: number, sx = (this.width - MARGIN) / 2, sy = (this.height - MARGIN) / 2): void {
    this.setTransform(zoomAbout(this.transform(), z, sx, sy));
  }

  /** One zoom level up or down about the centre. */
  zoomStep(dir: 1 | -1): void {
    this.zoomTo(stepZoom(this.zoom, dir));
  }

  /** Fits a rectangle (by default the whole extent) into the visible part of the view. */
  fit(rects?: readonly { x: number; y: number; w: number; h: number }[], most?: number): void {
    const c = this.shown;
    if (!c) return;
    const e = rects ? extentOf(rects) : c.extent;
    if (e.maxX < e.minX) return;
    this.setTransform(fitExtent(e, this.width - MARGIN, this.height - MARGIN, undefined, most));
  }

  /** Fits the selected symbols. */
  fitSelection(): void {
    const boxes = [];
    for (const s of this.shown?.selection ?? []) {
      const b = s.kind === "object" ? s : box(s);
      if (b) boxes.push(b);
    }
    if (boxes.length) this.fit(boxes);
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
    if (horizontal) this.setOrigin(originOfBar(pos / this.zoom, this.axisX()), this.oy);
    else this.setOrigin(this.ox, originOfBar(pos / this.zoom, this.axisY()));
    if (horizontal) this.expectLeft = pos;
    else this.expectTop = pos;
    this.refresh();
    this.moveFrame();
  }

  sizeBars(): void {
    if (!this.shown) return;
    const z = this.zoom;
    this.hfill.style.width = fillerLength(this.axisX(), this.hbar.clientWidth / z) * z + "px";
    this.vfill.style.height = fillerLength(this.axisY(), this.vbar.clientHeight / z) * z + "px";
    this.setBars();
  }

  setBars(): void {
    if (!this.shown) return;
    this.hbar.scrollLeft = barPosition(this.ox, this.axisX()) * this.zoom;
    this.vbar.scrollTop = barPosition(this.oy, this.axisY()) * this.zoom;
    this.expectLeft = this.hbar.scrollLeft;
    this.expectTop = this.vbar.scrollTop;
  }

  // --- thumbnail ---

  placeThumbnail(): void {
    const c = this.shown;
    if (!c) return;
    if (!c.thumbnail || c.thumbnail.ratio !== this.ratio) c.thumbnail = buildThumbnail(c, this.ratio);
    const t = c.thumbnail;
    for (const old of [...this.thumbBox.querySelectorAll("canvas")]) old.remove();
    const b = this.thumbButton;
    if (!t.canvas) {
      this.thumbBox.style.display = "none";
      if (b) b.style.display = "none";
      return;
    }
    this.thumbBox.style.display = this.thumbOpen ? "" : "none";
    if (b) {
      b.style.display = "";
      // Left of the open thumbnail (its width plus borders and a gap), else where the thumbnail would be.
      b.style.right = (this.thumbOpen ? 21 + t.width + 4 : 21) + "px";
    }
    this.thumbBox.style.width = t.width + "px";
    this.thumbBox.style.height = t.height + "px";
    this.thumbBox.prepend(t.canvas);
    this.moveFrame();
  }

  setThumbnailOpen(open: boolean): void {
    this.thumbOpen = open;
    this.placeThumbnail();
  }


  moveFrame(): void {
    const c = this.shown;
    const t = c?.thumbnail;
    if (!c || !t || !t.canvas) return;
    const r = {
      x: (this.ox - c.extent.minX) * t.scale,
      y: (this.oy - c.extent.minY) * t.scale,
      w: (this.width / this.zoom) * t.scale,
      h: (this.height / this.zoom) * t.scale,
    };
    this.frameRect = r;
    // Held inside the thumbnail, so that it shows at every zoom.
    const x0 = Math.max(0, r.x);
    const y0 = Math.max(0, r.y);
    this.frame.style.left = x0 + "px";
    this.frame.style.top = y0 + "px";
    this.frame.style.width = Math.max(0, Math.min(t.width, r.x + r.w) - x0) + "px";
    this.frame.style.height = Math.max(0, Math.min(t.height, r.y + r.h) - y0) + "px";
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
        this.setTransform(this.centring(sym, this.zoom));
        this.clearSelection();
        this.select(sym);
      }
      return;
    }
    this.measure();
    if (this.shown) {
      this.shown.remembered = this.transform();
      this.shown.emptyQueues();
    }
    let t: Transform;
    if (sym) {
      t = this.centring(sym, c.remembered?.zoom ?? 1);
      this.shown = c;
      this.clearSelection();
      this.select(sym);
    } else {
      t = this.firstTransform(c);
      this.shown = c;
    }
    const zoomed = t.zoom !== this.zoom;
    this.zoom = t.zoom;
    this.setOrigin(t.ox, t.oy);
    this.placeThumbnail();
    this.sizeBars();
    this.refresh();
    if (zoomed) this.onZoom?.(this.zoom);
  }

  /** Centres a symbol at zoom z, or at 100 % when its text would not be legible at z. */
  private centring(sym: { x: number; y: number; w: number; h: number }, z: number): Transform {
    const zoom = legible(z) ? z : 1;
    const o = centreOn(sym, this.width / zoom, this.height / zoom);
    return { ox: o.x, oy: o.y, zoom };
  }

  /** Where a diagram opens: where it was left, else fitted when it does not fit at 100 % (never above), else at 100 %. */
  private firstTransform(c: DiagramContent): Transform {
    if (c.remembered) return { ...c.remembered };
    const w = this.width - MARGIN;
    const h = this.height - MARGIN;
    if (c.extent.maxX >= c.extent.minX && !fitsAtFull(c.extent, w, h)) return fitExtent(c.extent, w, h, undefined, 1);
    const o = firstOrigin(c.objects, c.extent, this.width, this.height);
    return { ox: o.x, oy: o.y, zoom: 1 };
  }

  // --- selection ---

  select(s: AnySymbol): void {
    const c = this.shown;
    if (!c || c.selection.includes(s)) return;
    s.mark = markOf(s);
    c.selection.push(s);
    // The top layer is drawn whole: the relations shown depend on the whole selection.
    c.clears[2] = true;
    c.queues[2] = c.selection.slice();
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
    c.clears[0] = c.clears[1] = c.clears[2] = true;
    c.queues[0] = this.linksInView(c);
    c.queues[1] = this.objectsInView(c);
    c.queues[2] = c.selection.slice();
    this.queued(c);
  }

  /** Links and free shapes that meet the viewport, or whose box is not known yet. */
  private linksInView(c: DiagramContent): LinkLike[] {
    const v = this.viewport();
    const out: LinkLike[] = [];
    for (const s of c.links) {
      if (!s) continue;
      const b = box(s);
      if (!b || meets(v, b.x, b.y, b.w, b.h)) out.push(s);
    }
    return out;
  }

  private objectsInView(c: DiagramContent): ObjectSymbol[] {
    const v = this.viewport();
    const out: ObjectSymbol[] = [];
    for (const s of c.objects) if (s && meets(v, s.x, s.y, s.w, s.h)) out.push(s);
    return out;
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
    pictureDeadline(performance.now() + PICTURE_MS);
    for (let layer = 0; layer < 3; layer++) {
      const pen = this.pens[layer].scale(this.ratio, this.zoom).at(this.ox, this.oy);
      const cleared = c.clears[layer];
      if (cleared) pen.clearAll();
      c.clears[layer] = false;
      const q = c.queues[layer];
      c.queues[layer] = [];
      const veiled = layer === 2 && q.length > 0 && this.drawRelations(pen, c);
      // The top layer drawn anew or veiled: the outlines go over the veil and under the selection's handles.
      if (layer === 2 && this.outlineOf && (cleared || veiled)) drawOutlines(pen, [...this.linksInView(c), ...this.objectsInView(c)], this.outlineOf);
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
    // Symbols still without their picture: the symbol layer again next frame.
    if (picturesDeferred()) {
      c.clears[1] = true;
      c.queues[1] = this.objectsInView(c);
      this.queued(c);
    }
  }

  /**
   * On the top layer, below the selection marks: a veil over the diagram
   * with holes where the selected symbol and the symbols at the other ends
   * of its links are, and those links drawn again above it.
   */
  /** Veils the diagram but for the selected symbol's relations; false when there are none. */
  private drawRelations(pen: Pen, c: DiagramContent): boolean {
    const r = relationsOf(c);
    if (!r) return false;
    const v = this.viewport();
    pen.fillStyle(VEIL);
    pen.fillRectDevice(v.x, v.y, v.w + MARGIN, v.h + MARGIN);
    for (const s of [...r.ends, r.focus]) pen.clearRect(s.x - 1, s.y - 1, s.w + 2, s.h + 2);
    for (const l of r.links) drawLink(pen, l);
    return true;
  }

  /** The symbol under a client point, if any. */
  hitAt(clientX: number, clientY: number): AnySymbol | undefined {
    const p = this.toDiagram(clientX, clientY);
    return this.shown && hitAny(this.shown, p.x, p.y);
  }

  /** Client point of a mouse or touch event to diagram coordinates. */
  toDiagram(clientX: number, clientY: number): Pt {
    const r = this.container.getBoundingClientRect();
    return toDiagram(this.transform(), clientX - r.left, clientY - r.top);
  }
}
