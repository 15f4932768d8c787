// The fill of a line-fill style over a symbol's rectangle: plain, linear
// gradient or radial gradient by the gradient mode byte.
import type { LineFillStyle } from "../decode";
import type { Paint, Pen } from "./pen";

export type Stop = [offset: number, color: string];

export type FillSpec =
  | { kind: "plain"; color: string }
  | { kind: "linear"; x0: number; y0: number; x1: number; y1: number; stops: Stop[] }
  | { kind: "radial"; cx: number; cy: number; r0: number; r1: number; stops: Stop[] };

/** Radial modes by the low four bits: centre (fractions of w, h), inner and outer radius (fractions of the diagonal). */
const RADIAL: { [m: number]: [number, number, number, number] } = {
  1: [0.9, 0.9, 0.1, 1],
  2: [0.1, 0.9, 0.1, 1],
  3: [0.5, 0.5, 0.05, 0.5],
  4: [0.5, 0.5, 0.5, 0.05],
  5: [0.9, 0.1, 0.1, 1],
  6: [0.1, 0.1, 0.1, 1],
  7: [0.25, 0.25, 0.05, 1],
  8: [0.75, 0.25, 0.05, 1],
};

/** The fill over a rectangle of w by h whose corner is (0, 0). */
export function fillSpec(fill: string, grad: string, m: number, w: number, h: number): FillSpec {
  if ((m & 192) === 64) {
    let x0 = 0;
    let y0 = 0;
    let x1 = 0;
    let y1 = h;
    const axis = m & 48;
    if (axis === 48) {
      x1 = w;
      y1 = 0;
    } else if (axis === 32 || axis === 16) {
      const l = Math.sqrt(w * w + h * h) || 1;
      const k = (w * h) / l;
      const s = axis === 32 ? 1 : -1;
      x0 = Math.round(w / 2 + (s * (k + 2) * h) / l);
      y0 = Math.round(h / 2 - ((k + 2) * w) / l);
      x1 = Math.round(w / 2 - (s * (k + 2) * h) / l);
      y1 = Math.round(h / 2 + ((k + 2) * w) / l);
    }
    let stops: Stop[];
    if (m & 2) {
      const d = Math.round(h / 10) * ((m & 12) / 2);
      y0 -= d;
      y1 += d;
      stops = [
        [0, grad],
        [0.5, fill],
        [1, grad],
      ];
    } else {
      switch (m & 12) {
        case 0:
          stops = [
            [0, fill],
            [1, grad],
          ];
          break;
        case 4:
          stops = [
            [0, grad],
            [1, fill],
          ];
          break;
        case 8:
          stops = [
            [0, fill],
            [0.5, grad],
            [1, fill],
          ];
          break;
        default:
          stops = [
            [0, grad],
            [0.5, fill],
            [1, grad],
          ];
      }
    }
    return { kind: "linear", x0, y0, x1, y1, stops };
  }
  if ((m & 192) === 128) {
    const r = RADIAL[m & 15];
    if (r) {
      const d = Math.sqrt(w * w + h * h);
      return {
        kind: "radial",
        cx: r[0] * w,
        cy: r[1] * h,
        r0: r[2] * d,
        r1: r[3] * d,
        stops: [
          [0, grad],
          [1, fill],
        ],
      };
    }
  }
  return { kind: "plain", color: fill };
}

/** The paint of a line-fill style over the rectangle at (x, y), for the pen. */
export function fillPaint(pen: Pen, lfs: LineFillStyle, x: number, y: number, w: number, h: number): Paint {
  const f = fillSpec(lfs.fillColor, lfs.gradientColor, lfs.gradientMode, w, h);
  if (f.kind === "plain") return f.color;
  const g =
    f.kind === "linear" ? pen.linear(x + f.x0, y + f.y0, x + f.x1, y + f.y1) : pen.radial(x + f.cx, y + f.cy, f.r0, f.r1);
  for (const [o, c] of f.stops) g.addColorStop(o, c);
  return g;
}
