// Drawing on a canvas in diagram units. Every coordinate handed to the
// canvas is taken relative to the pen's origin and multiplied by the
// device scale, so drawings stay crisp on high-density screens; colour,
// font, dash, width and join are handed to the canvas only when they
// change, which keeps thousands of symbols cheap to draw.
import type { DrawingContext } from "./context";

/** Dash patterns by dash style (drawn, gap, …); every other style is solid. */
export const DASHES: { [style: number]: number[] } = {
  2: [15, 6],
  3: [5, 5],
  4: [12, 5, 5, 5],
  5: [12, 5, 5, 5, 5, 5],
};

export function dashPattern(style: number): number[] {
  return DASHES[style] ?? [];
}

interface PenState {
  stroke?: string;
  fill?: string;
  font?: string;
  dash: number;
  width?: number;
  join?: CanvasLineJoin;
}

export type Paint = string | CanvasGradient;

export interface Picture {
  width: number;
  height: number;
}

export class Pen {
  /** Diagram coordinates of the canvas's top-left corner. */
  ox = 0;
  oy = 0;
  /** Device pixels per diagram unit. */
  s: number;
  /** While set, coordinates land on the middle of device pixels for one-pixel lines. */
  sharp = false;
  /**
   * Every symbol is drawn onto this pen itself, never copied from a kept
   * picture: for exports, which must be vector or at their own scale.
   */
  direct = false;
  private st: PenState = { dash: 1 };
  private readonly stack: PenState[] = [];

  constructor(
    readonly ctx: DrawingContext,
    /** Device pixel ratio. */
    public ratio: number,
    /** Scale of the drawing itself: the zoom, or the thumbnail's small scale. */
    public k = 1,
  ) {
    this.s = ratio * k;
  }

  /** Takes a new device pixel ratio and zoom. */
  scale(ratio: number, k: number): this {
    this.ratio = ratio;
    this.k = k;
    this.s = ratio * k;
    return this;
  }

  at(ox: number, oy: number): this {
    this.ox = ox;
    this.oy = oy;
    return this;
  }

  X(x: number): number {
    const v = (x - this.ox) * this.s;
    return this.sharp ? Math.floor(v) + 0.5 : v;
  }

  Y(y: number): number {
    const v = (y - this.oy) * this.s;
    return this.sharp ? Math.floor(v) + 0.5 : v;
  }

  /** The canvas lost its state (resized): set everything again next time. */
  invalidate(): void {
    this.st = { dash: -1 };
    this.stack.length = 0;
  }

  save(): void {
    this.stack.push({ ...this.st });
    this.ctx.save();
  }

  restore(): void {
    this.ctx.restore();
    this.st = this.stack.pop() ?? { dash: -1 };
  }

  // --- state, set only when it changes ---

  strokeStyle(c: string): void {
    if (this.st.stroke !== c) {
      this.ctx.strokeStyle = c;
      this.st.stroke = c;
    }
  }

  fillStyle(c: Paint): void {
    if (typeof c !== "string") {
      this.ctx.fillStyle = c;
      this.st.fill = undefined;
    } else if (this.st.fill !== c) {
      this.ctx.fillStyle = c;
      this.st.fill = c;
    }
  }

  font(text: string): void {
    if (this.st.font !== text) {
      this.ctx.font = text;
      this.st.font = text;
    }
  }

  /** Dash styles above 1 have a pattern; the lengths are not scaled. */
  dash(style: number): void {
    const d = DASHES[style] ? style : 1;
    if (this.st.dash !== d) {
      this.ctx.setLineDash(dashPattern(d));
      this.st.dash = d;
    }
  }

  join(j: CanvasLineJoin): void {
    if (this.st.join !== j) {
      this.ctx.lineJoin = j;
      this.st.join = j;
    }
  }

  private lineWidth(w: number): void {
    if (this.st.width !== w) {
      this.ctx.lineWidth = w;
      this.st.width = w;
    }
  }

  // --- paths ---

  begin(): void {
    this.ctx.beginPath();
  }

  M(x: number, y: number): void {
    this.ctx.moveTo(this.X(x), this.Y(y));
  }

  L(x: number, y: number): void {
    this.ctx.lineTo(this.X(x), this.Y(y));
  }

  Q(cx: number, cy: number, x: number, y: number): void {
    this.ctx.quadraticCurveTo(this.X(cx), this.Y(cy), this.X(x), this.Y(y));
  }

  Z(): void {
    this.ctx.closePath();
  }

  R(x: number, y: number, w: number, h: number): void {
    if (this.sharp) {
      const x0 = this.X(x);
      const y0 = this.Y(y);
      this.ctx.rect(x0, y0, this.X(x + w) - x0, this.Y(y + h) - y0);
    } else this.ctx.rect(this.X(x), this.Y(y), w * this.s, h * this.s);
  }

  /** A rectangle with round corners of radius r. */
  roundRect(x: number, y: number, w: number, h: number, r: number): void {
    r = Math.max(0, Math.min(r, w / 2, h / 2));
    const c = this.ctx;
    const x0 = this.X(x);
    const y0 = this.Y(y);
    const x1 = this.X(x + w);
    const y1 = this.Y(y + h);
    const rr = r * this.s;
    c.moveTo(x0 + rr, y0);
    c.lineTo(x1 - rr, y0);
    c.arcTo(x1, y0, x1, y0 + rr, rr);
    c.lineTo(x1, y1 - rr);
    c.arcTo(x1, y1, x1 - rr, y1, rr);
    c.lineTo(x0 + rr, y1);
    c.arcTo(x0, y1, x0, y1 - rr, rr);
    c.lineTo(x0, y0 + rr);
    c.arcTo(x0, y0, x0 + rr, y0, rr);
    c.closePath();
  }

  circle(cx: number, cy: number, r: number): void {
    const x = this.X(cx);
    const y = this.Y(cy);
    this.ctx.moveTo(x + r * this.s, y);
    this.ctx.arc(x, y, r * this.s, 0, Math.PI * 2);
  }

  ellipse(cx: number, cy: number, rx: number, ry: number, a0: number, a1: number): void {
    this.ctx.ellipse(this.X(cx), this.Y(cy), Math.abs(rx) * this.s, Math.abs(ry) * this.s, 0, a0, a1);
  }

  /** Strokes the path; width in CSS pixels, thicker when zoomed in, or one device pixel while sharp. */
  stroke(width = 1): void {
    this.lineWidth(this.sharp ? 1 : width * this.ratio * Math.max(1, this.k));
    this.ctx.stroke();
  }

  fill(): void {
    this.ctx.fill();
  }

  clip(): void {
    this.ctx.clip();
  }

  // --- gradients ---

  linear(x0: number, y0: number, x1: number, y1: number): CanvasGradient {
    return this.ctx.createLinearGradient(this.X(x0), this.Y(y0), this.X(x1), this.Y(y1));
  }

  radial(cx: number, cy: number, r0: number, r1: number): CanvasGradient {
    const x = this.X(cx);
    const y = this.Y(cy);
    return this.ctx.createRadialGradient(x, y, Math.max(0, r0 * this.s), x, y, Math.max(0, r1 * this.s));
  }

  // --- text and pictures ---

  text(t: string, x: number, y: number): void {
    this.ctx.fillText(t, (x - this.ox) * this.s, (y - this.oy) * this.s);
  }

  /** Width of a text in diagram units with the current font. */
  measure(t: string): number {
    return this.ctx.measureText(t).width / this.s;
  }

  /** Draws a picture stretched over a rectangle, once it has loaded. */
  image(img: CanvasImageSource | undefined, x: number, y: number, w: number, h: number): void {
    if (!img) return;
    this.ctx.drawImage(img, (x - this.ox) * this.s, (y - this.oy) * this.s, w * this.s, h * this.s);
  }

  /** Copies a picture drawn at this pen's scale, pixel for pixel. */
  copy(pic: CanvasImageSource & Picture, x: number, y: number): void {
    this.ctx.drawImage(pic, Math.round((x - this.ox) * this.s), Math.round((y - this.oy) * this.s));
  }

  clearAll(): void {
    const c = this.ctx.canvas;
    this.ctx.clearRect(0, 0, c.width, c.height);
  }

  /** Clears a rectangle given in diagram units. */
  clearRect(x: number, y: number, w: number, h: number): void {
    this.ctx.clearRect((x - this.ox) * this.s, (y - this.oy) * this.s, w * this.s, h * this.s);
  }

  fillRectDevice(x: number, y: number, w: number, h: number): void {
    this.ctx.fillRect((x - this.ox) * this.s, (y - this.oy) * this.s, w * this.s, h * this.s);
  }
}
