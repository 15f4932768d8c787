import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { ROLES, SymbolFontStyle, fontFor, parseFont, type Diagram } from "../src/decode";
import { decodeAll } from "./helpers/decode";
import { block, dfield, diagramBlock, paragraph0, style, symbolFontStyle } from "./helpers/encode";

// The style block of a fresh style registry, as the server writes it.
const FRESH = block(
  1,
  "0110" + "01000000Arial,8,N" +
    symbolFontStyle(1, Array.from({ length: 19 }, (_, i) => [i, 1] as [number, number])) +
    style(2, "01000000FFFFFF00FFFFFF1") +
    style(3, "02" + "02" + "00053D3E") +
    style(3, "01" + "02" + "00043D3E"),
);

describe("style block", () => {
  test("a fresh registry's five styles", () => {
    const { store, raised } = decodeAll([paragraph0(1, FRESH)]);
    const f = store.fontStyles.get(1)!;
    assert.deepEqual([f.color, f.family, f.size, f.italic, f.bold, f.underline], ["#000000", "Arial", 8, false, false, false]);
    assert.equal(store.symbolFontStyles.get(1)!.roles.size, 19);
    const lf = store.lineFillStyles.get(1)!;
    assert.deepEqual(
      [lf.lineColor, lf.fillColor, lf.gradientMode, lf.gradientColor, lf.dash],
      ["#000000", "#FFFFFF", 0, "#FFFFFF", 1],
    );
    assert.deepEqual({ ...store.filterStyles.get(1) }, { id: 1, flags: 2, codes: [0, 4, 61, 62] });
    assert.deepEqual(store.filterStyles.get(2)!.codes, [0, 5, 61, 62]);
    assert.deepEqual(raised, [{ mode: "send", name: "testf", args: [] }]);
  });

  test("font texts", () => {
    const cases: [string, [string, number, boolean, boolean, boolean]][] = [
      ["Arial,8,N", ["Arial", 8, false, false, false]],
      ["Times New Roman,10,BI", ["Times New Roman", 10, true, true, false]],
      ["宋体,9,U", ["宋体", 9, false, false, true]],
      ["Odd,Name,12,B", ["Odd,Name", 12, false, true, false]],
    ];
    for (const [text, [family, size, i, b, u]] of cases) {
      const f = parseFont(1, "#000000", text);
      assert.deepEqual([f.family, f.size, f.italic, f.bold, f.underline], [family, size, i, b, u], text);
    }
  });
});

describe("symbol font role lookup", () => {
  const fonts = decodeAll([paragraph0(1, block(1, "0110" + "01000000Arial,8,N" + "0110" + "02FF0000Arial,9,B"))]).store.fontStyles;
  const style = (roles: [number, number][]) => {
    const s = new SymbolFontStyle(1);
    for (const [r, f] of roles) s.roles.set(r, fonts.get(f)!);
    return s;
  };

  test("a style holding only role 7 answers every request with it", () => {
    const s = style([[7, 2]]);
    for (const roles of Object.values(ROLES)) assert.equal(fontFor(s, roles), fonts.get(2));
  });

  test("fallbacks in the order of the request, then the lowest role", () => {
    const s = style([
      [2, 1],
      [12, 2],
      [0, 1],
    ]);
    assert.equal(fontFor(s, ROLES.primaryKeyColumn), fonts.get(2)); // 13 missing, 12 held
    assert.equal(fontFor(s, ROLES.attribute), fonts.get(1));
    assert.equal(fontFor(s, ROLES.title), fonts.get(1)); // role 1 missing: lowest held, 0
    assert.equal(fontFor(style([]), ROLES.title), undefined);
    assert.equal(fontFor(undefined, ROLES.title), undefined);
  });
});

describe("diagram blocks", () => {
  test("blocks of one id are merged and the end mark completes the diagram once", () => {
    const ends: number[] = [];
    const seen: [number, string][] = [];
    const readers = {
      symbol: (_d: Diagram, type: number, text: string) => {
        seen.push([type, text]);
        return type === 2;
      },
      end: (d: Diagram) => ends.push(d.id),
    };
    const first = diagramBlock(5, dfield(10, "0102020000001"), dfield(0, "Main <1>"), dfield(1, "MAIN"), dfield(2, "sym-a"));
    const second = diagramBlock(5, dfield(12, "sym-b"), dfield(14, ""));
    const { store, decoder } = decodeAll([paragraph0(2, first), second], readers);
    assert.deepEqual(decoder.errors, []);
    const d = store.diagram(5)!;
    assert.deepEqual([d.name, d.code, d.loaded, d.defaults], ["Main &lt;1&gt;", "MAIN", true, "0102020000001"]);
    assert.deepEqual(seen, [
      [2, "sym-a"],
      [12, "sym-b"],
    ]);
    assert.deepEqual(d.pending, [[12, "sym-b"]]);
    assert.deepEqual(ends, [5]);
  });

  test("an empty diagram is its id, name, code and end mark", () => {
    const { store } = decodeAll([paragraph0(1, diagramBlock(9, "0000", "0001", "000E"))]);
    assert.equal(store.diagram(9)!.loaded, true);
  });
});
