// Free region shapes, text layout, fills, dash patterns and fonts.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { fillSpec } from "../src/diagram/fill";
import { fontText, pixelSize, prepareFont } from "../src/diagram/fonts";
import { dashPattern } from "../src/diagram/pen";
import { boxHandles } from "../src/diagram/selection";
import { arrowHead, BOX_SIDE, figureOutline, outlineOf, shapePaths, turn, wave } from "../src/diagram/shapes";
import { breakLines, fitText, placeFreeText, titleBlock } from "../src/diagram/textlayout";
import { titleBaseline } from "../src/diagram/tablesize";
import { FontStyle } from "../src/decode";
import type { Pt } from "../src/diagram/types";

const P = (x: number, y: number): Pt => ({ x, y });
const xy = (pts: Pt[] | undefined) => pts?.map((p) => [p.x, p.y]);

describe("outlines of free region shapes", () => {
  const w = 90;
  const h = 60;
  const cases: { type: number; want: number[][] }[] = [
    { type: 6, want: [[45, 0], [90, 60], [0, 60]] },
    { type: 7, want: [[0, 0], [90, 60], [0, 60]] },
    { type: 8, want: [[22.5, 0], [90, 0], [67.5, 60], [0, 60]] },
    { type: 9, want: [[0, 0], [90, 0], [67.5, 60], [22.5, 60]] },
    { type: 10, want: [[45, 0], [90, 30], [45, 60], [0, 30]] },
    // f = round(2·90/9) = 20, g = round(60/3) = 20
    { type: 11, want: [[45, 0], [90, 20], [70, 60], [20, 60], [0, 20]] },
    // f = round(2·60/9) = 13
    { type: 12, want: [[13, 0], [77, 0], [90, 30], [77, 60], [13, 60], [0, 30]] },
    // f = round(60 / (2 + √2)) = 18
    { type: 13, want: [[18, 0], [72, 0], [90, 18], [90, 42], [72, 60], [18, 60], [0, 42], [0, 18]] },
    { type: 16, want: [[90, 0], [90, 60], [0, 60], [0, 15]] },
    { type: 17, want: [[90, 0], [90, 60], [0, 60], [0, 15], [22.5, 0]] },
    { type: 18, want: [[90, 0], [90, 45], [45, 60], [0, 45], [0, 0]] },
    { type: 31, want: [[0, 0], [67.5, 0], [90, 30], [67.5, 60], [0, 60], [22.5, 30]] },
  ];
  for (const c of cases) test(`type ${c.type}`, () => assert.deepEqual(xy(outlineOf(c.type, w, h)), c.want));

  test("type 12 on a narrow shape: the cut is at most half the width", () => {
    assert.deepEqual(xy(outlineOf(12, 20, 90))!.slice(0, 2), [[10, 0], [10, 0]]);
  });

  test("type 14, the star, is drawn in a square of the smaller side", () => {
    const pts = outlineOf(14, 80, 50)!;
    const c = Math.cos((72 * Math.PI) / 180);
    const f = (50 * c) / (2 * c + 1);
    const g = (50 * Math.tan((36 * Math.PI) / 180)) / 2;
    assert.deepEqual(xy(pts), [[25, 0], [50 - f, 50], [0, g], [50, g], [f, 50]]);
  });

  test("types 15, 23, 24 and 29 have outlines; the rest without a row draw their rectangle", () => {
    assert.equal(outlineOf(15, w, h)!.length, 12);
    assert.ok(outlineOf(23, w, h)!.length > 4);
    assert.ok(outlineOf(24, w, h)!.length > 4);
    for (const t of [0, 1, 2, 3, 4, 5, 19, 20, 21, 22, 25, 26, 27, 28, 30, 32, 33, 34, 35, 36, 37, 38]) assert.equal(outlineOf(t, w, h), undefined, `type ${t}`);
    assert.deepEqual(shapePaths(38, w, h)[0].ops, [["M", 0, 0], ["L", 90, 0], ["L", 90, 60], ["L", 0, 60], ["Z"]]);
  });

  test("the wave: folded sine of amplitude 7 every 3 units, then the last unit unless already reached", () => {
    const h6 = 20;
    const w12 = wave(12, h6);
    assert.deepEqual(xy(w12)!.map(([x, y]) => [x, Math.round(y * 1000) / 1000]), [
      [0, 13],
      [3, 20],
      [6, 13],
      [9, 6],
      [11, 13],
    ]);
    // 10 is one more than a multiple of 3: u = 9 is already the last unit.
    assert.deepEqual(wave(10, h6).map((p) => p.x), [0, 3, 6, 9]);
  });

  test("the figure with arms: eighteen points, symmetric about the middle", () => {
    const pts = figureOutline(110, 120);
    assert.equal(pts.length, 18);
    for (const i of [0, 1, 2, 3, 4]) {
      const a = pts[i];
      const b = pts[17 - i];
      assert.equal(a.x + b.x, 110, `point ${i}`);
      assert.equal(a.y, b.y, `point ${i}`);
    }
    // P1 stays at (0, h/3) and is moved down by h/4.
    assert.deepEqual(pts[1], P(0, 70));
    assert.equal(pts[5].y, pts[4].y);
    assert.equal(pts[6].y, 120);
  });

  test("rotation is rounded per coordinate", () => {
    assert.deepEqual(turn(P(10, 0), P(0, 0), 90), P(0, 10));
    assert.deepEqual(turn(P(10, 0), P(0, 0), 30), P(9, 5));
  });

  test("the arrow head of type 34 turns about the circle's centre", () => {
    const a = arrowHead(40, 40);
    // l = 20: B = (20, 0) turned about (20, 20) by −30°.
    assert.deepEqual(a[1], turn(P(20, 0), P(20, 20), -30));
    assert.equal(a.length, 3);
  });

  test("every type draws with finite coordinates inside or near its rectangle", () => {
    for (let t = 0; t <= 38; t++) {
      for (const p of shapePaths(t, w, h)) {
        for (const op of p.ops) {
          const nums = op.slice(1) as number[];
          assert.ok(nums.every((n) => Number.isFinite(n)), `type ${t} ${JSON.stringify(op)}`);
          // The arrow head of type 34 reaches above the shape by its construction.
          if ((op[0] === "M" || op[0] === "L") && t !== 34) {
            assert.ok(op[1] >= -1 && op[1] <= w + 1 && op[2] >= -1 && op[2] <= h + 1, `type ${t} ${JSON.stringify(op)}`);
          }
        }
      }
    }
    assert.deepEqual(shapePaths(1, w, h), []);
  });

  test("paint orders and own styles", () => {
    assert.equal(shapePaths(2, w, h)[0].paint, "fs");
    assert.equal(shapePaths(4, w, h)[0].paint, "fs");
    assert.equal(shapePaths(6, w, h)[0].paint, "sf");
    assert.equal(shapePaths(25, w, h)[1].fill, BOX_SIDE);
    assert.deepEqual([shapePaths(20, w, h)[1].paint, shapePaths(20, w, h)[1].width], ["s", 0.5]);
    assert.deepEqual(shapePaths(4, 90, 60)[0].ops, [["RR", 0, 0, 90, 60, 8]]);
  });
});

describe("text layout", () => {
  const measure = (s: string) => [...s].length * 10;
  test("breaks at line feeds and before the character that would be too wide", () => {
    assert.deepEqual(breakLines("abcdef", 35, measure), ["abc", "def"]);
    assert.deepEqual(breakLines("ab\ncd", 100, measure), ["ab", "cd"]);
    assert.deepEqual(breakLines("abc", 30, measure), ["abc"]);
    assert.deepEqual(breakLines("abcd", 5, measure), ["a", "b", "c", "d"]);
    assert.deepEqual(breakLines("", 5, measure), [""]);
  });

  test("a text too wide for its room is cut between characters with an ellipsis", () => {
    // Ten units a character, the ellipsis too.
    const cases: [text: string, room: number, fitted: string][] = [
      ["abcdef", 60, "abcdef"],
      ["abcdef", 59, "abcd\u2026"],
      ["abc def", 50, "abc\u2026"], // no blank before the ellipsis
      ["a𝄞𝄞b", 30, "a𝄞\u2026"], // a surrogate pair is one character
      ["用户名称", 25, "用\u2026"],
      ["abc", 9, ""], // not even the ellipsis
      ["", 0, ""],
    ];
    for (const [text, room, fitted] of cases) assert.equal(fitText(text, room, measure), fitted, `${text} in ${room}`);
  });

  test("a title's baseline keeps underscores and descenders a pixel above its separator", () => {
    // Size 10 when no font is named: 3 below the baseline and a pixel.
    assert.equal(titleBaseline(12.5, 15, undefined), 11);
    assert.equal(titleBaseline(8, 15, undefined), 8); // room enough already
  });

  test("a block lower than the shape is centred; a taller one starts at the top", () => {
    const three = ["a", "b", "c"];
    // Block 2·12 + 10 = 34 in 100: first baseline (100 − 34) / 2 + 10 = 43.
    assert.deepEqual(placeFreeText(three, 10, 100).map((l) => l.baseline), [43, 55, 67]);
    // In 20 the block does not fit: the first line at 10, the next would be at 22.
    assert.deepEqual(placeFreeText(three, 10, 20), [{ text: "a", baseline: 10 }]);
    // The text after the last break follows when every earlier line fitted, even lower than h.
    assert.deepEqual(placeFreeText(["a", "b"], 10, 21).map((l) => l.text), ["a", "b"]);
  });

  test("a name broken over a table symbol is centred as a block", () => {
    assert.deepEqual(titleBlock(2, 10, 60), { first: (60 - 22.5) / 2 + 10, step: 12.5 });
  });
});

describe("fills", () => {
  const F = "#ffffff";
  const G = "#0000ff";
  test("plain fill without a gradient mode", () => {
    assert.deepEqual(fillSpec(F, G, 0, 100, 50), { kind: "plain", color: F });
    assert.deepEqual(fillSpec(F, G, 128 + 12, 100, 50), { kind: "plain", color: F });
  });
  test("linear: axes and stops", () => {
    const lin = (m: number) => fillSpec(F, G, m, 100, 50) as Extract<ReturnType<typeof fillSpec>, { kind: "linear" }>;
    assert.deepEqual([lin(64).x0, lin(64).y0, lin(64).x1, lin(64).y1], [0, 0, 0, 50]);
    assert.deepEqual([lin(112).x1, lin(112).y1], [100, 0]);
    assert.deepEqual([lin(96).x0, lin(96).y0, lin(96).x1, lin(96).y1], [71, -17, 29, 67]);
    assert.deepEqual([lin(80).x0, lin(80).y0, lin(80).x1, lin(80).y1], [29, -17, 71, 67]);
    assert.deepEqual(lin(64).stops, [[0, F], [1, G]]);
    assert.deepEqual(lin(68).stops, [[0, G], [1, F]]);
    assert.deepEqual(lin(72).stops, [[0, F], [0.5, G], [1, F]]);
    assert.deepEqual(lin(76).stops, [[0, G], [0.5, F], [1, G]]);
    // Bit 2: the ends move apart by round(h/10) × (m & 12) / 2.
    const spread = lin(64 + 8 + 2);
    assert.deepEqual([spread.y0, spread.y1, spread.stops], [-20, 70, [[0, G], [0.5, F], [1, G]]]);
  });
  test("radial modes", () => {
    const d = Math.sqrt(100 * 100 + 50 * 50);
    assert.deepEqual(fillSpec(F, G, 129, 100, 50), { kind: "radial", cx: 90, cy: 45, r0: 0.1 * d, r1: d, stops: [[0, G], [1, F]] });
    const r4 = fillSpec(F, G, 132, 100, 50);
    assert.ok(r4.kind === "radial" && r4.r0 === 0.5 * d && r4.r1 === 0.05 * d);
    const r8 = fillSpec(F, G, 136, 100, 50);
    assert.ok(r8.kind === "radial" && r8.cx === 75 && r8.cy === 12.5);
  });
  test("dash patterns", () => {
    assert.deepEqual([1, 2, 3, 4, 5, 6, 7].map(dashPattern), [[], [15, 6], [5, 5], [12, 5, 5, 5], [12, 5, 5, 5, 5, 5], [], []]);
  });
});

describe("fonts", () => {
  test("points to pixels", () => {
    assert.deepEqual([8, 9, 10, 12].map(pixelSize), [10, 11, 13, 15]);
  });
  const font = (size: number, flags = "N") => new FontStyle(1, "#112233", "Arial", size, flags.includes("I"), flags.includes("B"), flags.includes("U"));
  test("the font text at the device scale", () => {
    assert.equal(fontText(font(9, "IB"), 22), 'italic bold 22px Arial, Liberation Sans, Arimo, Helvetica, sans-serif');
  });
  test("the model's font first, then fonts of the same widths, then the generic family", () => {
    const fam = (name: string) => fontText(new FontStyle(1, "#000000", name, 8, false, false, false), 10).slice(19);
    const cases: [name: string, list: string][] = [
      ["ARIAL", 'ARIAL, Liberation Sans, Arimo, Helvetica, sans-serif'],
      ["Times New Roman", 'Times New Roman, Liberation Serif, Tinos, Times, serif'],
      ["Courier New", 'Courier New, Liberation Mono, Cousine, Courier, monospace'],
      ["新宋体", "新宋体, SimSun, NSimSun, Noto Sans Mono CJK SC, Source Han Mono SC, monospace"],
      ["Microsoft YaHei", 'Microsoft YaHei, SimHei, PingFang SC, Noto Sans CJK SC, WenQuanYi Micro Hei, sans-serif'],
      // Unknown fonts: quoted where not plain words, then the generic family.
      ["Segoe UI 2", '"Segoe UI 2", sans-serif'],
      ["a'b", '"a\'b", sans-serif'],
      ["  ", "sans-serif"],
    ];
    for (const [name, list] of cases) assert.equal(fam(name), list, name);
  });
  test("the size the canvas reads back replaces the asked one", () => {
    // A canvas that keeps whole pixels and drops the normal keywords.
    const ctx = {
      v: "",
      set font(t: string) {
        this.v = t.replace(/normal /g, "").replace(/(\d+(?:\.\d+)?)px/, (_m, n) => Math.floor(parseFloat(n)) + "px");
      },
      get font() {
        return this.v;
      },
    };
    const p = prepareFont(font(9), 1.5, ctx);
    // 11 px × 1.5 = 16.5, read back as 16: the kept size is 16 / 1.5.
    assert.equal(p.text, '16px Arial, Liberation Sans, Arimo, Helvetica, sans-serif');
    assert.equal(p.size, 16 / 1.5);
    const q = prepareFont(font(10, "I"), 1, ctx);
    // The read-back text starts with "italic": no number, the size stays.
    assert.deepEqual([q.text, q.size, q.color], ['italic 13px Arial, Liberation Sans, Arimo, Helvetica, sans-serif', 13, "#112233"]);
  });
});

describe("selection handles", () => {
  test("corners and edge middles, rounded", () => {
    assert.deepEqual(xy(boxHandles(10, 20, 31, 41)), [
      [10, 20], [26, 20], [41, 20],
      [10, 41], [41, 41],
      [10, 61], [26, 61], [41, 61],
    ]);
  });
});
