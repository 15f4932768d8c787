// Where links meet their symbols, their end marks and their hit boxes.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { endPoints, rectExit, type Rect } from "../src/diagram/exit";
import { hitBoxes, hits, partBox } from "../src/diagram/hitbox";
import { linkGeometry, relationshipMarks } from "../src/diagram/linkgeom";
import { cardinalityMark, CARDINALITY_MARKS, filledArrow, openArrow, place, toeOnBorder } from "../src/diagram/marks";
import { SYM, type Pt } from "../src/diagram/types";

const P = (x: number, y: number): Pt => ({ x, y });
const R: Rect = { x: 0, y: 0, w: 100, h: 50 };

describe("rectangle exit", () => {
  const cases: { name: string; p: Pt; q: Pt; want: Pt | undefined }[] = [
    { name: "through the right side", p: P(50, 25), q: P(150, 25), want: P(100, 25) },
    { name: "through the left side, rounded", p: P(50, 25), q: P(-50, 30), want: P(0, 28) },
    { name: "vertical, up through the top", p: P(50, 25), q: P(50, -30), want: P(50, 0) },
    { name: "vertical, down through the bottom", p: P(50, 25), q: P(50, 80), want: P(50, 50) },
    { name: "vertical, staying inside", p: P(50, 25), q: P(50, 40), want: undefined },
    { name: "the inside point given second", p: P(150, 25), q: P(50, 25), want: P(100, 25) },
    { name: "steep, through the top edge", p: P(50, 25), q: P(60, -100), want: P(52, 0) },
    { name: "steep, through the bottom edge", p: P(50, 25), q: P(55, 200), want: P(51, 50) },
    { name: "starting 4 units outside: moved onto the border", p: P(-4, 25), q: P(-100, 25), want: P(0, 25) },
    { name: "starting 5 units outside the corner: moved onto both edges", p: P(-5, -5), q: P(-100, -5), want: P(0, 0) },
    { name: "starting 6 units outside: no exit", p: P(-6, 25), q: P(-100, 25), want: undefined },
    { name: "both ends inside: no exit", p: P(50, 25), q: P(90, 30), want: undefined },
    { name: "both ends outside: no exit", p: P(-50, 25), q: P(150, 25), want: undefined },
  ];
  for (const c of cases) test(c.name, () => assert.deepEqual(rectExit(c.p, c.q, R), c.want));
});

describe("end points", () => {
  const dst: Rect = { x: 300, y: 0, w: 100, h: 50 };
  test("walk from the first point against the source and from the last point back against the destination", () => {
    // The first segment stays inside the source; the second leaves it.
    const pts = [P(10, 10), P(20, 10), P(350, 10), P(350, 25)];
    assert.deepEqual(endPoints(pts, R, dst), [P(100, 10), P(300, 10)]);
  });
  test("without symbols, or without a leaving segment, the first and last points", () => {
    const pts = [P(10, 10), P(20, 10)];
    assert.deepEqual(endPoints(pts), [P(10, 10), P(20, 10)]);
    assert.deepEqual(endPoints(pts, R, R), [P(10, 10), P(20, 10)]);
  });
  test("a first segment that starts 4 units outside the source still meets its border", () => {
    const g = linkGeometry({ type: SYM.reference, points: [P(104, 25), P(296, 25)], src: R, dst });
    assert.deepEqual([g!.src, g!.dst], [P(100, 25), P(300, 25)]);
  });
});

describe("end marks", () => {
  const E = P(0, 0);
  const east = P(100, 0);
  test("a template point in the frame of the end point", () => {
    assert.deepEqual(place(E, 1, 0, 12, 5), P(12, 5));
    // The axis pointing down: (u, v) becomes (−v, u).
    assert.deepEqual(place(E, 0, 1, 12, 5), P(-5, 12));
    assert.deepEqual(place(P(10, 10), Math.SQRT1_2, Math.SQRT1_2, 10, 0), P(17, 17));
  });

  const table: { mark: number; lines: [number, number][][]; circle?: [number, number]; attach: [number, number] }[] = [
    { mark: 0, lines: [[[0, 0], [12, 0]]], circle: [15, 0], attach: [18, 0] },
    { mark: 1, lines: [[[0, 0], [0, 5], [12, 0], [0, 0], [0, -5], [12, 0]]], circle: [15, 0], attach: [18, 0] },
    { mark: 2, lines: [[[12, 5], [12, -5]], [[0, 0], [12, 0]]], attach: [12, 0] },
    { mark: 3, lines: [[[12, -5], [12, 5]], [[0, 0], [0, 5], [12, 0], [0, 0], [0, -5], [12, 0]]], attach: [12, 0] },
    { mark: 4, lines: [[[0, 0], [12, 0], [12, 8], [26, 0], [12, -8], [12, 0]]], circle: [29, 0], attach: [32, 0] },
    {
      mark: 5,
      lines: [[[0, 0], [0, 5], [12, 5], [12, -5], [0, -5], [0, 0], [12, 0], [12, 8], [26, 0], [12, -8], [12, -5]]],
      circle: [29, 0],
      attach: [32, 0],
    },
    { mark: 6, lines: [[[0, 0], [12, 0], [12, 8], [26, 0], [12, -8], [12, 0]], [[26, -5], [26, 5], [26, 0]]], attach: [26, 0] },
    {
      mark: 7,
      lines: [[[0, 0], [0, 5], [12, 5], [12, -5], [0, -5], [0, 0], [12, 0], [12, 8], [26, 0], [12, -8], [12, -5]], [[26, -5], [26, 5], [26, 0]]],
      attach: [26, 0],
    },
  ];
  for (const c of table) {
    test(`cardinality mark ${c.mark} without a symbol`, () => {
      const m = cardinalityMark(c.mark, E, east);
      assert.deepEqual(m.lines, c.lines.map((l) => l.map(([x, y]) => P(x, y))));
      assert.deepEqual(m.circle, c.circle && P(...c.circle));
      assert.deepEqual(m.attach, P(...c.attach));
      // Every drawn part lies within the mark's hit area.
      const boxes = hitBoxes(m.hit, E);
      for (const l of m.lines) for (const p of l) assert.ok(hits(boxes, p.x, p.y), `${p.x},${p.y}`);
    });
  }
  test("there are eight cardinality marks", () => assert.equal(CARDINALITY_MARKS.length, 8));

  test("1-n dependent at a border: toes on the border, triangle and bar at 26, joined at 26 on the axis", () => {
    // A source symbol left of the end point; the link leaves it slanting down and right.
    const e = P(100, 25);
    const r = P(180, 85); // unit vector (0.8, 0.6)
    const m = cardinalityMark(7, e, r, R);
    const [toeA, toeB] = [m.lines[0][1], m.lines[0][4]];
    for (const t of [toeA, toeB]) {
      assert.equal(t.x, 100, "a toe touches the right border");
      assert.ok(t.y >= 0 && t.y <= 50);
    }
    // Template (0, 5) lies off the border at (97, 29); moved along the line from its apex (12, 5) = (107, 36).
    assert.deepEqual(toeA, P(100, 31));
    assert.deepEqual(m.attach, place(e, 0.8, 0.6, 26, 0));
    assert.deepEqual(m.lines[0].slice(7, 10), [place(e, 0.8, 0.6, 12, 8), place(e, 0.8, 0.6, 26, 0), place(e, 0.8, 0.6, 12, -8)]);
    assert.deepEqual(m.lines[1], [place(e, 0.8, 0.6, 26, -5), place(e, 0.8, 0.6, 26, 5), place(e, 0.8, 0.6, 26, 0)]);
    assert.equal(m.circle, undefined);
  });

  test("a toe whose line misses the rectangle stays", () => {
    assert.deepEqual(toeOnBorder(P(200, 200), P(210, 200), R), P(210, 200));
    assert.deepEqual(toeOnBorder(P(112, 30), P(100, 30), R), P(100, 30));
  });

  test("arrows: open polyline attached at the end, filled triangle attached at 14", () => {
    const o = openArrow(P(100, 0), P(0, 0));
    assert.deepEqual(o.lines, [[P(86, -6), P(100, 0), P(86, 6)]]);
    assert.deepEqual(o.attach, P(100, 0));
    const f = filledArrow(P(100, 0), P(0, 0));
    assert.deepEqual(f.filled, [[P(100, 0), P(86, -4), P(86, 4)]]);
    assert.deepEqual(f.attach, P(86, 0));
  });
});

describe("link geometry", () => {
  test("relationship ends by the flags: cardinality + 4 when dependent", () => {
    const cases: [number | undefined, [number, number]][] = [
      [undefined, [0, 1]],
      [0b01_11_00, [7, 0]], // end 1: 1-n, dependent
      [0b10_00_10, [0, 6]], // end 2: 1-1, dependent
      [0b00_01_11, [1, 3]],
    ];
    for (const [flags, want] of cases) assert.deepEqual(relationshipMarks(flags), want, String(flags));
  });

  test("a reference: filled arrow looking back at the source end of a straight link, at the second-to-last point otherwise", () => {
    const straight = linkGeometry({ type: SYM.reference, points: [P(0, 0), P(100, 0)] })!;
    assert.deepEqual(straight.dstMark.filled[0], [P(100, 0), P(86, -4), P(86, 4)]);
    const bent = linkGeometry({ type: SYM.reference, points: [P(0, 0), P(100, 0), P(100, 100)] })!;
    assert.deepEqual(bent.dstMark.attach, P(100, 86));
    assert.deepEqual(bent.srcMark.attach, P(0, 0));
  });

  test("trace links have an open arrow, inheritance links no marks", () => {
    const t = linkGeometry({ type: SYM.trace, points: [P(0, 0), P(100, 0)] })!;
    assert.deepEqual(t.dstMark.attach, P(100, 0));
    assert.equal(t.dstMark.lines.length, 1);
    const i = linkGeometry({ type: SYM.inheritanceLink, points: [P(0, 0), P(100, 0)] })!;
    assert.deepEqual([i.srcMark.lines, i.dstMark.lines, i.dstMark.filled], [[], [], []]);
  });

  test("fewer than two points: no geometry", () => {
    assert.equal(linkGeometry({ type: SYM.reference, points: [P(1, 1)] }), undefined);
    assert.equal(linkGeometry({ type: SYM.reference, points: [] }), undefined);
  });

  test("hit boxes: main-line parts and mark parts, the overall box from the source end", () => {
    const g = linkGeometry({ type: SYM.inheritanceLink, points: [P(0, 0), P(100, 0), P(100, 100)] })!;
    assert.deepEqual(g.hit.parts, [
      { x0: 0, y0: -3, x1: 103, y1: 3 },
      { x0: 97, y0: 0, x1: 103, y1: 103 },
    ]);
    assert.deepEqual(g.hit.overall, { x0: 0, y0: -3, x1: 103, y1: 103 });
    assert.ok(hits(g.hit, 50, 1));
    assert.ok(hits(g.hit, 101, 50));
    // Inside the overall box but in no part box.
    assert.ok(!hits(g.hit, 50, 50));
  });

  test("part boxes: 3 more right and below; flat parts 3 to the left or above as well", () => {
    assert.deepEqual(partBox([P(0, 0), P(10, 0)]), { x0: 0, y0: -3, x1: 13, y1: 3 });
    assert.deepEqual(partBox([P(5, 0), P(5, 10)]), { x0: 2, y0: 0, x1: 8, y1: 13 });
    assert.deepEqual(partBox([P(4, 4)]), { x0: 1, y0: 1, x1: 7, y1: 7 });
    assert.deepEqual(partBox([P(0, 10), P(10, 0)]), { x0: 0, y0: 0, x1: 13, y1: 13 });
  });
});
