// The predefined free region shapes 1 to 37: outlines and drawing steps,
// relative to the shape's corner. Pure geometry, drawn by draw_free.ts.
import type { PathOp, Pt, ShapePath } from "./types";

const { round, floor, min, sqrt, sin, cos, tan, PI } = Math;
const DEG = PI / 180;

/** The fill of the right face of the box shapes. */
export const BOX_SIDE = "#aabbcc";

function P(x: number, y: number): Pt {
  return { x, y };
}

/** p turned about q by the angle with sine s and cosine c, rounded. */
export function turn(p: Pt, q: Pt, deg: number): Pt {
  const s = sin(deg * DEG);
  const c = cos(deg * DEG);
  const dx = p.x - q.x;
  const dy = p.y - q.y;
  return P(q.x + round(dx * c - dy * s), q.y + round(dx * s + dy * c));
}

/** A wave of width a and amplitude 7 along the bottom of a shape of height h. */
export function wave(a: number, h: number): Pt[] {
  const out: Pt[] = [];
  for (let u = 0; u < a; u += 3) {
    let t = (2 * u) / a - 1;
    if (t < -0.5) t = -1 - t;
    else if (t > 0.5) t = 1 - t;
    out.push(P(u, h - 7 - 7 * sin(PI * t)));
  }
  if (a % 3 !== 1) out.push(P(a - 1, h - 7));
  return out;
}

/** Outline of the standing figure with raised arms (type 29). */
export function figureOutline(w: number, h: number): Pt[] {
  const P1 = P(0, h / 3);
  const P0 = turn(P(0, 0), P1, 12);
  const P2 = turn(P((2 * w) / 11, h / 3), P1, 12);
  const P3 = turn(P((2 * w) / 11, 0), P1, 12);
  const P4 = turn(turn(P(0, (5 * h) / 12), P1, 12), P3, -15);
  const down = (p: Pt) => P(p.x, p.y + h / 4);
  const left = [P0, P1, P2, P3, P4].map(down);
  const a = w - 2 * P4.x;
  const Q4 = left[4];
  const Q5 = P(Q4.x + (2 * a) / 9, Q4.y);
  const Q6 = P(Q5.x, h);
  const Q7 = P(Q6.x + (2 * a) / 9, h);
  const Q8 = P(Q7.x, Q5.y);
  const Q9 = P(Q8.x + a / 9, Q8.y);
  const Q10 = P(Q9.x, h);
  const Q11 = P(Q10.x + (2 * a) / 9, h);
  const Q12 = P(Q11.x, Q8.y);
  const right = [P4, P3, P2, P1, P0].map((p) => down(P(w - p.x, p.y)));
  return [...left, Q5, Q6, Q7, Q8, Q9, Q10, Q11, Q12, ...right];
}

/** The outline polygon of the types that have one, or undefined. */
export function outlineOf(type: number, w: number, h: number): Pt[] | undefined {
  switch (type) {
    case 6:
      return [P(w / 2, 0), P(w, h), P(0, h)];
    case 7:
      return [P(0, 0), P(w, h), P(0, h)];
    case 8:
      return [P(w / 4, 0), P(w, 0), P((3 * w) / 4, h), P(0, h)];
    case 9:
      return [P(0, 0), P(w, 0), P((3 * w) / 4, h), P(w / 4, h)];
    case 10:
      return [P(w / 2, 0), P(w, h / 2), P(w / 2, h), P(0, h / 2)];
    case 11: {
      const f = round((2 * w) / 9);
      const g = round(h / 3);
      return [P(w / 2, 0), P(w, g), P(w - f, h), P(f, h), P(0, g)];
    }
    case 12: {
      const f = min(round((2 * h) / 9), w / 2);
      return [P(f, 0), P(w - f, 0), P(w, h / 2), P(w - f, h), P(f, h), P(0, h / 2)];
    }
    case 13: {
      const f = round(min(w, h) / (2 + sqrt(2)));
      return [P(f, 0), P(w - f, 0), P(w, f), P(w, h - f), P(w - f, h), P(f, h), P(0, h - f), P(0, f)];
    }
    case 14: {
      const a = min(w, h);
      const c = cos(72 * DEG);
      const f = (a * c) / (2 * c + 1);
      const g = (a * tan(36 * DEG)) / 2;
      return [P(a / 2, 0), P(a - f, a), P(0, g), P(a, g), P(f, a)];
    }
    case 15:
      return [
        P(w / 2, 0),
        P(w / 3, h / 4),
        P(0, h / 4),
        P(w / 4, h / 2),
        P(0, (3 * h) / 4),
        P(w / 3, (3 * h) / 4),
        P(w / 2, h),
        P((2 * w) / 3, (3 * h) / 4),
        P(w, (3 * h) / 4),
        P((3 * w) / 4, h / 2),
        P(w, h / 4),
        P((2 * w) / 3, h / 4),
      ];
    case 16:
      return [P(w, 0), P(w, h), P(0, h), P(0, h / 4)];
    case 17:
      return [P(w, 0), P(w, h), P(0, h), P(0, h / 4), P(w / 4, 0)];
    case 18:
      return [P(w, 0), P(w, (3 * h) / 4), P(w / 2, h), P(0, (3 * h) / 4), P(0, 0)];
    case 23:
      return [P(w, h - 7), P(w, 0), P(0, 0), P(0, h - 7), ...wave(w, h)];
    case 24:
      return [P(w - 16, h - 7), P(w - 16, 16), P(0, 16), P(0, h - 7), ...wave(w - 16, h)];
    case 29:
      return figureOutline(w, h);
    case 31:
      return [P(0, 0), P((3 * w) / 4, 0), P(w, h / 2), P((3 * w) / 4, h), P(0, h), P(w / 4, h / 2)];
    default:
      return undefined;
  }
}

function poly(points: Pt[], close = true): PathOp[] {
  const ops: PathOp[] = points.map((p, i): PathOp => [i === 0 ? "M" : "L", p.x, p.y]);
  if (close && ops.length > 0) ops.push(["Z"]);
  return ops;
}

function rect(x: number, y: number, w: number, h: number): PathOp[] {
  return poly([P(x, y), P(x + w, y), P(x + w, y + h), P(x, y + h)]);
}

function circle(cx: number, cy: number, r: number): PathOp[] {
  return [["C", cx, cy, r]];
}

const sf = (ops: PathOp[], extra: Partial<ShapePath> = {}): ShapePath => ({ ops, paint: "sf", ...extra });
const line = (ops: PathOp[], width?: number): ShapePath => (width ? { ops, paint: "s", width } : { ops, paint: "s" });

/** The head of the standing figures. */
function head(w: number, h: number): ShapePath {
  const r = floor(h / 13);
  return sf(circle(w / 2, r, r));
}

/** The arrow head of type 34 around the circle of type 33. */
export function arrowHead(w: number, h: number): Pt[] {
  const l = floor(min(w, h) / 2);
  const A = P(w / 2 + 8, h - 2 * l);
  const B = P(w / 2, h - 2 * l);
  const C = turn(A, B, -30);
  const A2 = turn(A, B, 30);
  const centre = P(w / 2, h - l);
  return [A2, B, C].map((p) => turn(p, centre, -30));
}

/**
 * How a free region shape of a type is drawn, in order. outline is the
 * polygon kept when the shape was read.
 */
export function shapePaths(type: number, w: number, h: number, outline = outlineOf(type, w, h)): ShapePath[] {
  switch (type) {
    case 1:
      return [];
    case 2:
      return [{ ops: rect(0, 0, w, h), paint: "fs" }];
    case 3:
      return [
        sf([
          ["M", 0, h / 2],
          ["Q", 0, 0, w / 2, 0],
          ["Q", w, 0, w, h / 2],
          ["Q", w, h, w / 2, h],
          ["Q", 0, h, 0, h / 2],
          ["Z"],
        ]),
      ];
    case 4:
      return [{ ops: [["RR", 0, 0, w, h, round(min(w, h) / 8)]], paint: "fs" }];
    case 5: {
      const g = min(h / 3, w / 2);
      return [
        sf([
          ["M", 0, h / 2],
          ["Q", 0, 0, g, 0],
          ["L", w - g, 0],
          ["Q", w, 0, w, h / 2],
          ["Q", w, h, w - g, h],
          ["L", g, h],
          ["Q", 0, h, 0, h / 2],
          ["Z"],
        ]),
      ];
    }
    case 19:
      return [sf(rect(0, 0, w, h)), sf(rect(w / 8, 0, (3 * w) / 4, h))];
    case 20:
      return [
        sf(rect(0, 0, w, h)),
        line(
          [
            ["M", w / 8, 0],
            ["L", w / 8, h],
            ["M", 0, h / 8],
            ["L", w, h / 8],
          ],
          0.5,
        ),
      ];
    case 21: {
      const g = min(round(w / 8), round(h / 6));
      return [sf(poly([P(0, g), P(g, 0), P(w / 2 - g, 0), P(w / 2, g)])), sf(rect(0, g, w, h - g))];
    }
    case 22: {
      const g = min(round(w / 6), round(h / 6));
      return [
        sf(poly([P(w - g, 0), P(w, g), P(w - g, g)])),
        sf(poly([P(0, 0), P(0, h), P(w, h), P(w, g), P(w - g, g), P(w - g, 0)])),
      ];
    }
    case 24:
      return [sf(rect(16, 0, w - 16, h - 23)), sf(rect(8, 8, w - 16, h - 23)), sf(poly(outline ?? []))];
    case 25:
    case 26: {
      const g = round(min(w, h) / (type === 25 ? 12 : 6));
      return [
        sf(poly([P(g, 0), P(w, 0), P(w - g, g), P(0, g)])),
        sf(poly([P(w, 0), P(w - g, g), P(w - g, h), P(w, h - g)]), { fill: BOX_SIDE }),
        sf(rect(0, g, w - g, h - g)),
      ];
    }
    case 27: {
      const g = round(h / 8);
      return [
        sf([
          ["M", 0, h - g],
          ["L", 0, g],
          ["E", w / 2, g, w / 2, g, PI, 2 * PI],
          ["L", w, h - g],
          ["E", w / 2, h - g, w / 2, g, 0, PI],
          ["Z"],
        ]),
        sf([
          ["M", w, g],
          ["E", w / 2, g, w / 2, g, 0, 2 * PI],
          ["Z"],
        ]),
      ];
    }
    case 28: {
      const g = (7 * h) / 12;
      const q = h / 4;
      const l = w / 11;
      const k = (2 * w) / 11;
      const body: PathOp[] = [
        ["M", 0, g],
        ["L", 0, q],
        ["Q", 0, h / 6, w / 2, h / 6],
        ["Q", w, h / 6, w, q],
        ...[
          P(w, g),
          P(w - k, g),
          P(w - k, q),
          P(w - k - l, q),
          P(w - k - l, h),
          P(w - l - 2 * k, h),
          P(w - l - 2 * k, g),
          P(w - 2 * k - 2 * l, g),
          P(w - 2 * k - 2 * l, h),
          P(k + l, h),
          P(k + l, q),
          P(k, q),
          P(k, g),
        ].map((p): PathOp => ["L", p.x, p.y]),
        ["Z"],
      ];
      return [head(w, h), sf(body)];
    }
    case 29: {
      const pts = outline ?? figureOutline(w, h);
      const first = pts[0];
      const last = pts[pts.length - 1];
      const body: PathOp[] = [
        ...poly(pts, false),
        ["Q", last.x, h / 6, w / 2, h / 6],
        ["Q", first.x, h / 6, first.x, first.y],
        ["Z"],
      ];
      return [head(w, h), sf(body)];
    }
    case 30:
      return [sf(rect(8, 0, w - 8, h - 8)), sf(rect(0, 8, w - 8, h - 8))];
    case 32: {
      const g = h / 2 > w / 2 ? (3 * w) / 8 : h / 2;
      return [
        sf(circle(w - g, h / 2, g)),
        line([
          ["M", 0, h / 6],
          ["L", 0, (5 * h) / 6],
          ["M", 0, h / 2],
          ["L", w - 2 * g, h / 2],
        ]),
      ];
    }
    case 33:
    case 34: {
      const g = floor(min(w, h) / 2);
      const out = [
        sf(circle(w / 2, h - g, g)),
        line([
          ["M", w / 6, h],
          ["L", (5 * w) / 6, h],
        ]),
      ];
      if (type === 34) return [out[0], line(poly(arrowHead(w, h), false))];
      return out;
    }
    case 35:
      return [sf(rect(0, 0, w, h)), sf(poly([P(0, 0), P(w / 2, h / 2), P(w, 0)]))];
    case 36:
      return [
        sf(rect(0, 0, w, h)),
        sf(poly([P(0, h / 2), P(w / 4, h), P((3 * w) / 4, h), P(w, h / 2), P((3 * w) / 4, 0), P(w / 4, 0)])),
      ];
    case 37:
      return [sf(rect(0, 0, w, h)), sf(poly([P(0, h / 2), P(w / 4, h), P(w, h), P(w, 0), P(w / 4, 0)]))];
    default:
      return [sf(outline ? poly(outline) : rect(0, 0, w, h))];
  }
}
