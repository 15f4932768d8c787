// The part of the 2D context that the diagram drawing uses. The canvas
// implements it, and so does the SVG writer of the export, so pictures and
// files come from one drawing code and cannot drift apart.

/** A gradient being built: stops from offset 0 to 1. */
export interface DrawGradient {
  addColorStop(offset: number, color: string): void;
}

export interface DrawingContext {
  /** The drawing surface's size in device pixels. */
  readonly canvas: { readonly width: number; readonly height: number };
  strokeStyle: string | CanvasGradient | CanvasPattern;
  fillStyle: string | CanvasGradient | CanvasPattern;
  font: string;
  lineWidth: number;
  lineJoin: CanvasLineJoin;
  setLineDash(segments: number[]): void;
  save(): void;
  restore(): void;
  beginPath(): void;
  moveTo(x: number, y: number): void;
  lineTo(x: number, y: number): void;
  quadraticCurveTo(cx: number, cy: number, x: number, y: number): void;
  closePath(): void;
  rect(x: number, y: number, w: number, h: number): void;
  arcTo(x1: number, y1: number, x2: number, y2: number, r: number): void;
  arc(x: number, y: number, r: number, a0: number, a1: number): void;
  ellipse(x: number, y: number, rx: number, ry: number, rotation: number, a0: number, a1: number): void;
  stroke(): void;
  fill(): void;
  clip(): void;
  createLinearGradient(x0: number, y0: number, x1: number, y1: number): DrawGradient & CanvasGradient;
  createRadialGradient(x0: number, y0: number, r0: number, x1: number, y1: number, r1: number): DrawGradient & CanvasGradient;
  fillText(text: string, x: number, y: number): void;
  measureText(text: string): { width: number };
  drawImage(img: CanvasImageSource, x: number, y: number, w?: number, h?: number): void;
  clearRect(x: number, y: number, w: number, h: number): void;
  fillRect(x: number, y: number, w: number, h: number): void;
}
