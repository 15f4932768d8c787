// A 2D context that writes SVG: the diagram drawing code draws through it
// as it draws on the canvas, and the calls become paths, gradients, clips
// and texts of one SVG document. Text stays text (selectable, searchable)
// in the fonts the canvas was given; widths are measured by a real canvas,
// so lines break and cut exactly as on the screen.
import type { DrawGradient, DrawingContext } from "../diagram/context";

const TAU = Math.PI * 2;

/** Numbers to two decimals, without a trailing ".00". */
function n(v: number): string {
  const r = Math.round(v * 100) / 100;
  return String(r === 0 ? 0 : r);
}

const XML_ESC: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

export function escapeXml(s: string): string {
  // Characters XML 1.0 forbids (controls but tab and line ends) are dropped.
  // eslint-disable-next-line no-control-regex
  return s.replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]/g, "").replace(/[&<>"]/g, (c) => XML_ESC[c]);
}

class SvgGradient implements DrawGradient {
  readonly stops: [number, string][] = [];
  id = "";
  constructor(
    readonly kind: "linear" | "radial",
    readonly a: number[],
  ) {}
  addColorStop(offset: number, color: string): void {
    this.stops.push([offset, color]);
  }
}

interface State {
  fill: string | SvgGradient;
  stroke: string | SvgGradient;
  width: number;
  join: CanvasLineJoin;
  dash: number[];
  font: string;
  /** Clip groups open since the matching save. */
  clips: number;
}

/** The parts of a CSS font text as SVG attributes. */
export function fontAttributes(font: string): string {
  const m = /^\s*((?:(?:normal|italic|oblique|bold|bolder|lighter|small-caps|\d{3})\s+)*)(\d+(?:\.\d+)?)px(?:\/\S+)?\s+(.+)$/.exec(font);
  if (!m) return ` font-family="sans-serif" font-size="10"`;
  const words = m[1].trim().split(/\s+/);
  const italic = words.includes("italic") || words.includes("oblique");
  const weight = words.find((w) => w === "bold" || /^\d{3}$/.test(w));
  let a = ` font-family="${escapeXml(m[3].trim())}" font-size="${n(parseFloat(m[2]))}"`;
  if (italic) a += ` font-style="italic"`;
  if (weight) a += ` font-weight="${weight}"`;
  return a;
}

export interface SvgOptions {
  /** Width of a text in the current font, in the drawing's units; a canvas measures in the browser. */
  measure(font: string, text: string): number;
  /** A self-contained address (data: URL) of a picture, or nothing to leave it out. */
  imageUrl(img: CanvasImageSource): string | undefined;
}

export class SvgContext implements DrawingContext {
  private st: State = { fill: "#000000", stroke: "#000000", width: 1, join: "miter", dash: [], font: "10px sans-serif", clips: 0 };
  private readonly stack: State[] = [];
  private d: string[] = [];
  private cx = 0;
  private cy = 0;
  private sx = 0;
  private sy = 0;
  private hasPoint = false;
  private readonly body: string[] = [];
  private readonly defs: string[] = [];
  private ids = 0;
  private readonly images = new Map<CanvasImageSource, string | undefined>();
  readonly canvas: { width: number; height: number };

  constructor(
    width: number,
    height: number,
    private readonly opts: SvgOptions,
  ) {
    this.canvas = { width, height };
  }

  // --- state ---

  get fillStyle(): string | CanvasGradient {
    return this.st.fill as string | CanvasGradient;
  }
  set fillStyle(v: string | CanvasGradient | CanvasPattern) {
    if (typeof v === "string" || v instanceof SvgGradient) this.st.fill = v;
  }
  get strokeStyle(): string | CanvasGradient {
    return this.st.stroke as string | CanvasGradient;
  }
  set strokeStyle(v: string | CanvasGradient | CanvasPattern) {
    if (typeof v === "string" || v instanceof SvgGradient) this.st.stroke = v;
  }
  get lineWidth(): number {
    return this.st.width;
  }
  set lineWidth(v: number) {
    if (v > 0 && Number.isFinite(v)) this.st.width = v;
  }
  get lineJoin(): CanvasLineJoin {
    return this.st.join;
  }
  set lineJoin(v: CanvasLineJoin) {
    this.st.join = v;
  }
  get font(): string {
    return this.st.font;
  }
  set font(v: string) {
    this.st.font = v;
  }
  setLineDash(segments: number[]): void {
    this.st.dash = segments.slice();
  }

  save(): void {
    this.stack.push({ ...this.st, dash: this.st.dash.slice() });
    this.st.clips = 0;
  }

  restore(): void {
    const prev = this.stack.pop();
    if (!prev) return;
    for (let i = 0; i < this.st.clips; i++) this.body.push("</g>");
    this.st = prev;
  }

  // --- groups, outside the 2D context: one per symbol ---

  /** Opens a group with the given attributes (names are the caller's, values are escaped). */
  beginGroup(attrs: Record<string, string | number>): void {
    let a = "";
    for (const [k, v] of Object.entries(attrs)) a += ` ${k}="${escapeXml(String(v))}"`;
    this.body.push(`<g${a}>`);
  }

  endGroup(): void {
    this.body.push("</g>");
  }

  // --- paths ---

  beginPath(): void {
    this.d = [];
    this.hasPoint = false;
  }

  moveTo(x: number, y: number): void {
    this.d.push(`M${n(x)} ${n(y)}`);
    this.cx = this.sx = x;
    this.cy = this.sy = y;
    this.hasPoint = true;
  }

  lineTo(x: number, y: number): void {
    if (!this.hasPoint) return this.moveTo(x, y);
    this.d.push(`L${n(x)} ${n(y)}`);
    this.cx = x;
    this.cy = y;
  }

  quadraticCurveTo(qx: number, qy: number, x: number, y: number): void {
    if (!this.hasPoint) this.moveTo(qx, qy);
    this.d.push(`Q${n(qx)} ${n(qy)} ${n(x)} ${n(y)}`);
    this.cx = x;
    this.cy = y;
  }

  closePath(): void {
    if (!this.hasPoint) return;
    this.d.push("Z");
    this.cx = this.sx;
    this.cy = this.sy;
  }

  rect(x: number, y: number, w: number, h: number): void {
    this.moveTo(x, y);
    this.d.push(`h${n(w)}v${n(h)}h${n(-w)}Z`);
  }

  arcTo(x1: number, y1: number, x2: number, y2: number, r: number): void {
    if (!this.hasPoint) return this.moveTo(x1, y1);
    const ax = this.cx - x1;
    const ay = this.cy - y1;
    const bx = x2 - x1;
    const by = y2 - y1;
    const la = Math.hypot(ax, ay);
    const lb = Math.hypot(bx, by);
    const cross = ax * by - ay * bx;
    if (r <= 0 || la === 0 || lb === 0 || Math.abs(cross) < 1e-9) return this.lineTo(x1, y1);
    const cos = (ax * bx + ay * by) / (la * lb);
    const t = r / Math.tan(Math.acos(Math.max(-1, Math.min(1, cos))) / 2);
    this.lineTo(x1 + (ax / la) * t, y1 + (ay / la) * t);
    const ex = x1 + (bx / lb) * t;
    const ey = y1 + (by / lb) * t;
    this.d.push(`A${n(r)} ${n(r)} 0 0 ${cross < 0 ? 1 : 0} ${n(ex)} ${n(ey)}`);
    this.cx = ex;
    this.cy = ey;
  }

  arc(x: number, y: number, r: number, a0: number, a1: number): void {
    this.ellipse(x, y, r, r, 0, a0, a1);
  }

  /** Clockwise from a0 to a1, as the canvas draws without its anticlockwise flag; rotation is not used. */
  ellipse(x: number, y: number, rx: number, ry: number, _rotation: number, a0: number, a1: number): void {
    const at = (a: number): [number, number] => [x + rx * Math.cos(a), y + ry * Math.sin(a)];
    const [x0, y0] = at(a0);
    if (this.hasPoint) this.lineTo(x0, y0);
    else this.moveTo(x0, y0);
    let delta = a1 - a0;
    if (delta >= TAU) delta = TAU;
    else delta = ((delta % TAU) + TAU) % TAU;
    if (delta === 0) return;
    const arcTo = (a: number, large: boolean) => {
      const [ex, ey] = at(a);
      this.d.push(`A${n(rx)} ${n(ry)} 0 ${large ? 1 : 0} 1 ${n(ex)} ${n(ey)}`);
      this.cx = ex;
      this.cy = ey;
    };
    // A whole turn is two halves: one arc command cannot end where it starts.
    if (delta === TAU) {
      arcTo(a0 + Math.PI, false);
      arcTo(a0 + TAU, false);
    } else arcTo(a0 + delta, delta > Math.PI);
  }

  // --- painting ---

  private paint(p: string | SvgGradient): string {
    if (typeof p === "string") return escapeXml(p);
    if (!p.id) {
      p.id = "g" + ++this.ids;
      let list = p.stops;
      let a = p.a.map(n);
      // An inner circle larger than the outer one (concentric): the same colours with circles and stops swapped.
      if (p.kind === "radial" && p.a[2] > p.a[5]) {
        list = list.map(([o, c]): [number, string] => [1 - o, c]).reverse();
        a = [a[0], a[1], a[5], a[3], a[4], a[2]];
      }
      const stops = list.map(([o, c]) => `<stop offset="${n(o)}" stop-color="${escapeXml(c)}"/>`).join("");
      if (p.kind === "linear") {
        this.defs.push(`<linearGradient id="${p.id}" gradientUnits="userSpaceOnUse" x1="${a[0]}" y1="${a[1]}" x2="${a[2]}" y2="${a[3]}">${stops}</linearGradient>`);
      } else {
        this.defs.push(
          `<radialGradient id="${p.id}" gradientUnits="userSpaceOnUse" cx="${a[3]}" cy="${a[4]}" r="${a[5]}" fx="${a[0]}" fy="${a[1]}" fr="${a[2]}">${stops}</radialGradient>`,
        );
      }
    }
    return `url(#${p.id})`;
  }

  private path(): string {
    return this.d.join("");
  }

  fill(): void {
    if (this.d.length === 0) return;
    this.body.push(`<path d="${this.path()}" fill="${this.paint(this.st.fill)}"/>`);
  }

  stroke(): void {
    if (this.d.length === 0) return;
    const s = this.st;
    let a = ` fill="none" stroke="${this.paint(s.stroke)}" stroke-width="${n(s.width)}"`;
    if (s.join !== "miter") a += ` stroke-linejoin="${s.join}"`;
    if (s.dash.length > 0) a += ` stroke-dasharray="${s.dash.map(n).join(" ")}"`;
    this.body.push(`<path d="${this.path()}"${a}/>`);
  }

  clip(): void {
    const id = "c" + ++this.ids;
    this.defs.push(`<clipPath id="${id}"><path d="${this.path()}"/></clipPath>`);
    this.body.push(`<g clip-path="url(#${id})">`);
    this.st.clips++;
  }

  createLinearGradient(x0: number, y0: number, x1: number, y1: number): SvgGradient & CanvasGradient {
    return new SvgGradient("linear", [x0, y0, x1, y1]);
  }

  createRadialGradient(x0: number, y0: number, r0: number, x1: number, y1: number, r1: number): SvgGradient & CanvasGradient {
    return new SvgGradient("radial", [x0, y0, r0, x1, y1, r1]);
  }

  fillText(text: string, x: number, y: number): void {
    this.body.push(
      `<text x="${n(x)}" y="${n(y)}"${fontAttributes(this.st.font)} fill="${this.paint(this.st.fill)}" xml:space="preserve">${escapeXml(text)}</text>`,
    );
  }

  measureText(text: string): { width: number } {
    return { width: this.opts.measure(this.st.font, text) };
  }

  drawImage(img: CanvasImageSource, x: number, y: number, w?: number, h?: number): void {
    let url = this.images.get(img);
    if (!this.images.has(img)) {
      url = this.opts.imageUrl(img);
      this.images.set(img, url);
    }
    if (!url) return;
    const size = img as { width?: number; height?: number };
    const iw = w ?? size.width ?? 0;
    const ih = h ?? size.height ?? 0;
    this.body.push(`<image x="${n(x)}" y="${n(y)}" width="${n(iw)}" height="${n(ih)}" preserveAspectRatio="none" href="${escapeXml(url)}"/>`);
  }

  /** Nothing is below what is drawn: clearing leaves nothing to do. */
  clearRect(): void {}

  fillRect(x: number, y: number, w: number, h: number): void {
    this.body.push(`<rect x="${n(x)}" y="${n(y)}" width="${n(w)}" height="${n(h)}" fill="${this.paint(this.st.fill)}"/>`);
  }

  /** The document: canvas size, defs, then everything drawn. Miter limit and caps as the canvas has them. */
  toString(background?: string): string {
    const { width, height } = this.canvas;
    const bg = background ? `<rect width="100%" height="100%" fill="${escapeXml(background)}"/>` : "";
    const defs = this.defs.length ? `<defs>${this.defs.join("")}</defs>` : "";
    // Groups a drawing left open (a save without restore) are closed.
    let open = 0;
    for (const s of this.stack) open += s.clips;
    open += this.st.clips;
    return (
      `<?xml version="1.0" encoding="UTF-8"?>\n` +
      `<svg xmlns="http://www.w3.org/2000/svg" width="${n(width)}" height="${n(height)}" viewBox="0 0 ${n(width)} ${n(height)}" stroke-miterlimit="10">` +
      defs +
      bg +
      this.body.join("") +
      "</g>".repeat(open) +
      "</svg>\n"
    );
  }
}
