// End marks of links, built from templates in a frame at the end point
// whose x axis points along the link: cardinality marks of relationships
// (with toes moved onto the symbol's border), open and filled arrows.
import type { Rect } from "./exit";
import type { EndMark, Pt } from "./types";

/** Template points; "T+" and "T-" are the toes (0, 5) and (0, -5). */
type TP = [number, number] | "T+" | "T-";

interface Template {
  lines: TP[][];
  circle?: [number, number];
  attach: [number, number];
  /** Apexes of the toes (0, 5) and (0, -5), for marks with toes. */
  apex?: [[number, number], [number, number]];
}

const E: TP = [0, 0];
const TOES_FLAT: TP[] = [E, "T+", [12, 0], E, "T-", [12, 0]];
const DEPENDENT: TP[] = [E, [12, 0], [12, 8], [26, 0], [12, -8], [12, 0]];
const DEPENDENT_TOES: TP[] = [E, "T+", [12, 5], [12, -5], "T-", E, [12, 0], [12, 8], [26, 0], [12, -8], [12, -5]];
const BAR_26: TP[] = [
  [26, -5],
  [26, 5],
  [26, 0],
];
const APEX: [[number, number], [number, number]] = [
  [12, 0],
  [12, 0],
];
const APEX_DEPENDENT: [[number, number], [number, number]] = [
  [12, 5],
  [12, -5],
];

/** Cardinality marks 0 to 7: cardinality (0-1, 0-n, 1-1, 1-n), plus 4 when dependent. */
export const CARDINALITY_MARKS: readonly Template[] = [
  { lines: [[E, [12, 0]]], circle: [15, 0], attach: [18, 0] },
  { lines: [TOES_FLAT], circle: [15, 0], attach: [18, 0], apex: APEX },
  {
    lines: [
      [
        [12, 5],
        [12, -5],
      ],
      [E, [12, 0]],
    ],
    attach: [12, 0],
  },
  {
    lines: [
      [
        [12, -5],
        [12, 5],
      ],
      TOES_FLAT,
    ],
    attach: [12, 0],
    apex: APEX,
  },
  { lines: [DEPENDENT], circle: [29, 0], attach: [32, 0] },
  { lines: [DEPENDENT_TOES], circle: [29, 0], attach: [32, 0], apex: APEX_DEPENDENT },
  { lines: [DEPENDENT, BAR_26], attach: [26, 0] },
  { lines: [DEPENDENT_TOES, BAR_26], attach: [26, 0], apex: APEX_DEPENDENT },
];

/** Unit vector from e towards r; along x when they coincide. */
export function direction(e: Pt, r: Pt): [number, number] {
  const dx = r.x - e.x;
  const dy = r.y - e.y;
  const l = Math.sqrt(dx * dx + dy * dy);
  return l === 0 ? [1, 0] : [dx / l, dy / l];
}

/** A template point placed in the frame at e with axis (c, s). */
export function place(e: Pt, c: number, s: number, u: number, v: number): Pt {
  return { x: e.x + Math.round(u * c - v * s), y: e.y + Math.round(u * s + v * c) };
}

/**
 * The first point of the ray from a through t that lies in the rectangle,
 * or t itself when the ray misses it.
 */
export function toeOnBorder(a: Pt, t: Pt, r: Rect): Pt {
  const dx = t.x - a.x;
  const dy = t.y - a.y;
  let t0 = 0;
  let t1 = Infinity;
  const axes: [number, number, number, number][] = [
    [a.x, dx, r.x, r.x + r.w],
    [a.y, dy, r.y, r.y + r.h],
  ];
  for (const [p, d, lo, hi] of axes) {
    if (d === 0) {
      if (p < lo || p > hi) return t;
      continue;
    }
    let ta = (lo - p) / d;
    let tb = (hi - p) / d;
    if (ta > tb) [ta, tb] = [tb, ta];
    if (ta > t0) t0 = ta;
    if (tb < t1) t1 = tb;
  }
  if (t0 > t1) return t;
  return { x: Math.round(a.x + dx * t0), y: Math.round(a.y + dy * t0) };
}

/** A cardinality mark at end point e, looking towards r, touching the rectangle of its symbol when known. */
export function cardinalityMark(mark: number, e: Pt, r: Pt, symbol?: Rect): EndMark {
  const t = CARDINALITY_MARKS[mark];
  const [c, s] = direction(e, r);
  const at = (u: number, v: number) => place(e, c, s, u, v);
  let toePlus = at(0, 5);
  let toeMinus = at(0, -5);
  let apexPlus: Pt | undefined;
  let apexMinus: Pt | undefined;
  if (t.apex) {
    apexPlus = at(t.apex[0][0], t.apex[0][1]);
    apexMinus = at(t.apex[1][0], t.apex[1][1]);
    if (symbol) {
      toePlus = toeOnBorder(apexPlus, toePlus, symbol);
      toeMinus = toeOnBorder(apexMinus, toeMinus, symbol);
    }
  }
  const point = (p: TP): Pt => (p === "T+" ? toePlus : p === "T-" ? toeMinus : at(p[0], p[1]));
  const lines = t.lines.map((l) => l.map(point));
  const hit = lines.slice();
  if (apexPlus && apexMinus) {
    hit.push(samePt(apexPlus, apexMinus) ? [toePlus, apexPlus, toeMinus] : [toePlus, apexPlus, apexMinus, toeMinus]);
  }
  const mk: EndMark = { lines, filled: [], hit, attach: at(t.attach[0], t.attach[1]) };
  if (t.circle) {
    mk.circle = at(t.circle[0], t.circle[1]);
    hit.push([
      { x: mk.circle.x - 3, y: mk.circle.y - 3 },
      { x: mk.circle.x + 3, y: mk.circle.y + 3 },
    ]);
  }
  return mk;
}

function samePt(a: Pt, b: Pt): boolean {
  return a.x === b.x && a.y === b.y;
}

/** No mark: the line starts or ends at the end point itself. */
export function noMark(e: Pt): EndMark {
  return { lines: [], filled: [], hit: [], attach: { ...e } };
}

/** Open arrow of trace links: (14, 6) → E → (14, −6), attached at E. */
export function openArrow(e: Pt, r: Pt): EndMark {
  const [c, s] = direction(e, r);
  const line = [place(e, c, s, 14, 6), { ...e }, place(e, c, s, 14, -6)];
  return { lines: [line], filled: [], hit: [line], attach: { ...e } };
}

/** Filled arrow: triangle E, (14, 4), (14, −4), attached at (14, 0). */
export function filledArrow(e: Pt, r: Pt): EndMark {
  const [c, s] = direction(e, r);
  const tri = [{ ...e }, place(e, c, s, 14, 4), place(e, c, s, 14, -4)];
  return { lines: [], filled: [tri], hit: [tri], attach: place(e, c, s, 14, 0) };
}
