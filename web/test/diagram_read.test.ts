// Reading diagram records into the diagram view's content: symbols by
// position, merged blocks, extent, table height growth, free texts,
// synonym numbers.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { geometryOf } from "../src/diagram/linkgeom";
import { dialogText, drawingText, signed } from "../src/diagram/read";
import { numberSynonyms } from "../src/diagram/synonyms";
import type { Entity, Table } from "../src/decode";
import {
  block,
  box,
  decodeDiagrams,
  diagramBlock,
  dfield,
  END,
  fields,
  freeLine,
  link,
  paragraph0,
  rec,
  records,
  region,
  rootPackage,
  styles,
  table,
  tables,
} from "./diagram/fixture";

const entities = block(
  2,
  records(rec.entity(10, 1, fields({ 0: "Customer", 1: "CUST" })), rec.entity(11, 1, fields({ 0: "Order", 1: "ORD" }))),
);

describe("diagram records", () => {
  test("boxes, links and free shapes are read by position; blocks of one id merge", () => {
    const p0 = paragraph0(
      2,
      styles(),
      rootPackage(50),
      entities,
      diagramBlock(
        50,
        dfield(10, "0102020001000"),
        dfield(0, "Main"),
        dfield(1, "MAIN"),
        box(2, { id: 1, obj: 10, x: -120, y: -40, w: 100, h: 60 }),
        box(2, { id: 2, obj: 11, x: 200, y: 100, w: 80, h: 50, option: 1, font: 1, lfs: 1 }),
        link(4, { id: 1, src: 1, dst: 2, color: "FF0000", dash: 3, points: [[-20, -10], [240, -10], [240, 100]] }),
      ),
    );
    // The paragraph ends in the middle of the diagram: the next block carries the same id.
    const p1 = diagramBlock(
      50,
      region({ ftype: 2, id: 2, x: 300, y: 300, w: 40, h: 20, text: "Note" }),
      box(8, { id: 3, obj: 99, x: 0, y: 0, w: 8, h: 30 }),
      END,
    );
    const { store, content, complete } = decodeDiagrams([p0, p1]);
    const d = store.diagram(50)!;
    assert.equal(d.name, "Main");
    assert.equal(d.code, "MAIN");
    assert.ok(d.loaded);
    assert.deepEqual(complete, [50]);
    const c = content(50);
    const [s1, s2, s3] = [c.objects[1]!, c.objects[2]!, c.objects[3]!];
    assert.deepEqual([s1.x, s1.y, s1.w, s1.h], [-120, -40, 100, 60]);
    assert.equal((store.resolve(s1.ref) as Entity).name, "Customer");
    assert.equal(s2.sfs, store.symbolFontStyles.get(1));
    assert.equal(s2.lfs, store.lineFillStyles.get(1));
    // An inheritance symbol is at least 20 by 20.
    assert.deepEqual([s3.w, s3.h], [20, 30]);
    const l = c.links[1]!;
    assert.equal(l.kind, "link");
    if (l.kind === "link") {
      assert.equal(l.src, s1);
      assert.equal(l.dst, s2);
      assert.equal(l.lineColor, "#FF0000");
      assert.equal(l.dash, 3);
      assert.deepEqual(l.points, [
        { x: -20, y: -10 },
        { x: 240, y: -10 },
        { x: 240, y: 100 },
      ]);
      assert.deepEqual(geometryOf(l)!.src, { x: -20, y: -10 });
      assert.deepEqual(geometryOf(l)!.dst, { x: 240, y: 100 });
    }
    assert.equal(c.links[2]!.kind, "region");
    // Links do not widen the extent; boxes and free shapes do.
    assert.deepEqual(c.extent, { minX: -120, minY: -40, maxX: 340, maxY: 320 });
    // Entity symbols join their entity's list of symbols.
    assert.deepEqual((store.get(10) as Entity).symbols, [s1]);
  });

  test("a diagram without any symbol keeps the starting extent", () => {
    const { content } = decodeDiagrams([paragraph0(1, styles(), rootPackage(), diagramBlock(7, dfield(0, ""), END))]);
    assert.deepEqual(content(7).extent, { minX: 10000, minY: 10000, maxX: -10000, maxY: -10000 });
  });

  test("a broken symbol is left out and the rest of the diagram is read", (t) => {
    t.mock.method(console, "warn", () => {});
    const broken = dfield(2, "0001ZZZZ");
    const { content, store } = decodeDiagrams([
      paragraph0(1, styles(), rootPackage(), entities, diagramBlock(8, broken, box(2, { id: 2, obj: 11, x: 0, y: 0, w: 10, h: 10 }), END)),
    ]);
    assert.equal(content(8).objects[1], undefined);
    assert.ok(content(8).objects[2]);
    assert.ok(store.diagram(8)!.loaded);
  });

  test("coordinates: 0x8000 marks a negative value", () => {
    assert.deepEqual([0x8005, 0x0005, 0x8000, 0x7fff].map(signed), [-5, 5, 0, 32767]);
  });
});

describe("table symbol height", () => {
  // Column font 8 pt = 10 px: a step of 12.5. Needed height of n columns:
  // (12.5 − 1) + 2.5 + 12.5·n + 2.5 = 16.5 + 12.5·n; the limit is 27.5 over the height.
  const cols = (n: number) => Array.from({ length: n }, (_, i) => [`C${i}`, 0] as [string, number]);
  const cases: { name: string; n: number; h: number; flags?: number; want: number }[] = [
    { name: "needs 25 more: grows", n: 5, h: 54, want: 79 },
    { name: "needs 27.5 more: grows, the limit included", n: 6, h: 64, want: 91.5 },
    { name: "needs 28.5 more: keeps its height", n: 6, h: 63, want: 63 },
    { name: "needs 30 more: keeps its height", n: 5, h: 49, want: 49 },
    { name: "fits: keeps its height", n: 2, h: 80, want: 80 },
    { name: "name only: never grows", n: 5, h: 54, flags: 16, want: 54 },
  ];
  for (const c of cases) {
    test(c.name, () => {
      const { content } = decodeDiagrams([
        paragraph0(1, styles(c.flags ?? 0), rootPackage(), tables(table(20, "T", cols(c.n))), diagramBlock(9, box(12, { id: 1, obj: 20, x: 0, y: 0, w: 100, h: c.h, option: 2 }), END)),
      ]);
      assert.equal(content(9).objects[1]!.h, c.want);
    });
  }

  test("a shown stereotype adds its step to the need", () => {
    // 16.5 + 12.5·4 = 66.5, plus the stereotype's 12.5 = 79; from 55 that is 24 more: grows.
    const t = table(21, "T", cols(4), { 2: "fact" });
    const { content } = decodeDiagrams([
      paragraph0(1, styles(1), rootPackage(), tables(t), diagramBlock(9, box(12, { id: 1, obj: 21, x: 0, y: 0, w: 100, h: 55, option: 2 }), END)),
    ]);
    assert.equal(content(9).objects[1]!.h, 79);
  });

  test("a table symbol joins its table's list of symbols", () => {
    const { store, content } = decodeDiagrams([
      paragraph0(1, styles(), rootPackage(), tables(table(22, "T", cols(1))), diagramBlock(9, box(12, { id: 4, obj: 22, x: 0, y: 0, w: 50, h: 50, option: 2 }), END)),
    ]);
    assert.deepEqual((store.get(22) as Table).symbols, [content(9).objects[4]]);
  });
});

describe("free shapes when read", () => {
  test("a star read 80 by 50 becomes 50 by 50, also in the extent", () => {
    const { content } = decodeDiagrams([paragraph0(1, styles(), rootPackage(), diagramBlock(3, region({ ftype: 14, id: 1, x: 10, y: 10, w: 80, h: 50 }), END))]);
    const r = content(3).links[1]!;
    assert.deepEqual([r.kind, (r as { w: number }).w, (r as { h: number }).h], ["region", 50, 50]);
    assert.deepEqual(content(3).extent, { minX: 10, minY: 10, maxX: 60, maxY: 60 });
  });

  test("texts: line breaks and bold or italic mark-up for drawing, escaped mark-up for the dialog", () => {
    const raw = "a &lt;x&gt; &lt;b&gt;bold&lt;/b&gt;&lt;br&gt;two\r\nthree &lt;I&gt;x&lt;/I&gt; & y&lt;BR/&gt;";
    const t = drawingText(raw);
    assert.equal(t, "a <x> bold\ntwo\nthree x & y\n");
    assert.equal(dialogText(t), "a &lt;x&gt; bold<br>two<br>three x &amp; y<br>");
    const { content } = decodeDiagrams([paragraph0(1, styles(), rootPackage(), diagramBlock(3, region({ ftype: 1, id: 1, x: 0, y: 0, w: 80, h: 50, text: raw }), END))]);
    const r = content(3).links[1]!;
    assert.equal(r.kind === "region" && r.text, t);
    assert.equal(r.kind === "region" && r.html, dialogText(t));
  });

  test("free lines: points, colour, hit boxes over the points or the arc's rectangle", () => {
    const { content } = decodeDiagrams([
      paragraph0(
        1,
        styles(),
        rootPackage(),
        diagramBlock(
          3,
          freeLine({ ftype: 129, id: 1, x: 0, y: 0, w: 100, h: 40, points: [[0, 0], [100, 40]], color: "00FF00" }),
          freeLine({ ftype: 130, id: 2, x: 200, y: 200, w: 30, h: 0, rd: 1 }),
          END,
        ),
      ),
    ]);
    const a = content(3).links[1]!;
    const b = content(3).links[2]!;
    assert.ok(a.kind === "line" && b.kind === "line");
    if (a.kind !== "line" || b.kind !== "line") return;
    assert.equal(a.lineColor, "#00FF00");
    assert.deepEqual(a.hit.overall, { x0: 0, y0: 0, x1: 103, y1: 43 });
    // A flat arc rectangle: 3 above and 3 below.
    assert.deepEqual(b.hit.overall, { x0: 200, y0: 197, x1: 233, y1: 203 });
  });
});

describe("synonyms", () => {
  const sym = (id: number, next: number) => ({ id, next, synonym: 0 });
  const numbers = (list: ReturnType<typeof sym>[]) => {
    const byId: (ReturnType<typeof sym> | undefined)[] = [];
    for (const s of list) byId[s.id] = s;
    numberSynonyms(byId);
    return list.map((s) => s.synonym);
  };
  const cases: { name: string; links: [number, number][]; want: number[] }[] = [
    { name: "no synonyms", links: [[1, 0], [2, 0]], want: [0, 0] },
    { name: "a chain is numbered from its first symbol", links: [[1, 2], [2, 3], [3, 0]], want: [1, 2, 3] },
    { name: "a later start overwrites: numbered by place from the chain's first", links: [[1, 0], [2, 3], [3, 1]], want: [3, 1, 2] },
    { name: "clones of one symbol each show 1, the shared one 2", links: [[1, 0], [2, 1], [3, 1], [4, 1]], want: [2, 1, 1, 1] },
    { name: "a cycle ends", links: [[1, 2], [2, 3], [3, 1]], want: [1, 2, 3] },
    { name: "a symbol naming itself ends", links: [[1, 1]], want: [1] },
    { name: "a missing next synonym ends the chain", links: [[1, 9]], want: [1] },
  ];
  for (const c of cases) {
    test(c.name, () => assert.deepEqual(numbers(c.links.map(([id, next]) => sym(id, next))), c.want));
  }

  test("numbers are given when the end record arrives", () => {
    const boxes = diagramBlock(4, box(2, { id: 1, obj: 10, x: 0, y: 0, w: 9, h: 9, next: 2 }), box(2, { id: 2, obj: 10, x: 50, y: 0, w: 9, h: 9 }));
    const { content, decoder } = decodeDiagrams([paragraph0(2, styles(), rootPackage(), entities, boxes)]);
    const c = content(4);
    assert.deepEqual([c.objects[1]!.synonym, c.objects[2]!.synonym], [0, 0]);
    decoder.decode(diagramBlock(4, END));
    assert.deepEqual([c.objects[1]!.synonym, c.objects[2]!.synonym], [1, 2]);
  });
});
