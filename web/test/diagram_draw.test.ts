// Drawing onto a recording canvas: the content of entity and table
// symbols, diagram symbols whose diagram is missing, and the pen's scale
// and state.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { drawEntity } from "../src/diagram/draw_entity";
import { drawDiagramSymbol } from "../src/diagram/draw_plain";
import { drawObject } from "../src/diagram/draw_object";
import { drawTableOrView } from "../src/diagram/draw_table";
import type { DrawEnv } from "../src/diagram/env";
import { definePicture } from "../src/diagram/images";
import { Pen } from "../src/diagram/pen";
import type { ModelStore } from "../src/decode";
import { block, box, decodeDiagrams, diagramBlock, END, field, fields, paragraph0, rec, records, rootPackage, styles, table, tables } from "./diagram/fixture";
import { fakeContext, texts } from "./diagram/fakecanvas";

const MORE = { more: true } as unknown as HTMLCanvasElement;
const LINK = { link: true } as unknown as HTMLCanvasElement;
definePicture("more.gif", MORE);
definePicture("link.jpeg", LINK);

function env(store: ModelStore, later: number[] = []): DrawEnv {
  return { store, lang: () => 0, later: (ms) => void later.push(ms) };
}

function images(calls: { op: string; args: unknown[] }[]) {
  return calls.filter((c) => c.op === "drawImage").map((c) => [c.args[0], ...(c.args.slice(1) as number[])]);
}

describe("entity symbols", () => {
  // Six attributes, the first primary; one identifier. Entity filter: attributes and identifiers, codes name and indicators.
  const attrs = Array.from({ length: 6 }, (_, i) => field(16, rec.attribute(100 + i, i === 0 ? 4 : 0, fields({ 0: `Attr${i}`, 1: `A${i}`, 4: "int" })))).join("");
  const ident = field(17, rec.identifier(200, 1, fields({ 0: "Key_1" }) + field(16, "0064")));
  const model = (h: number) =>
    paragraph0(
      1,
      styles(0, undefined, 2 | 4, [0, 61]),
      rootPackage(),
      block(2, records(rec.entity(10, 1, fields({ 0: "Customer", 1: "CUST" }) + attrs + ident))),
      diagramBlock(5, box(2, { id: 1, obj: 10, x: 100, y: 50, w: 160, h }), END),
    );

  function draw(h: number) {
    const { store, content } = decodeDiagrams([model(h)]);
    const { ctx, calls } = fakeContext();
    const pen = new Pen(ctx, 1).at(100, 50);
    drawEntity(pen, env(store), content(5).objects[1]!);
    return calls;
  }

  test("attributes that do not fit: more.gif and no identifiers", () => {
    // Step 12.5: title at 12.5, line at 15, attributes from 27.5 on; 60 holds three.
    const calls = draw(60);
    const t = texts(calls);
    assert.deepEqual(t.slice(0, 2), ["Customer", "Attr0"]);
    assert.ok(!t.includes("Key_1 <pi>"));
    assert.deepEqual(images(calls), [[MORE, 160 - 21, 60 - 6, 20, 6]]);
  });

  test("attributes that fit: the identifiers below a line, no more.gif", () => {
    const calls = draw(200);
    const t = texts(calls);
    assert.deepEqual(t, ["Customer", "Attr0", "Attr1", "Attr2", "Attr3", "Attr4", "Attr5", "<pi>", "Key_1 <pi>"]);
    assert.deepEqual(images(calls), []);
    // The second column starts after the widest value plus a blank, plus 2: "Attr0 " is 36 wide.
    const pi = calls.find((c) => c.op === "fillText" && c.args[0] === "<pi>")!;
    assert.equal(pi.args[1], 38);
  });
});

describe("zoomed out", () => {
  // The same table drawn through drawObject at three zooms: columns only where text is legible.
  const model = paragraph0(1, styles(0), rootPackage(), tables(table(20, "Orders", [["ORDER_ID", 0], ["AMOUNT", 0]])), diagramBlock(5, box(12, { id: 1, obj: 20, x: 40, y: 30, w: 200, h: 100, option: 2 }), END));
  test("below legible text a table is its box, its title while that is 2 pixels high, and no columns", () => {
    const { store, content } = decodeDiagrams([model]);
    const s = content(5).objects[1]!;
    const cases: [zoom: number, want: string[]][] = [
      [0.3, ["Orders"]],
      [0.1, []],
    ];
    for (const [zoom, want] of cases) {
      const { ctx, calls } = fakeContext();
      drawObject(new Pen(ctx, 1, zoom).at(0, 0), env(store), s);
      assert.deepEqual(texts(calls), want, `at ${zoom}`);
      // Filled and outlined at its place, scaled.
      assert.ok(calls.some((c) => c.op === "rect" && c.args[0] === 40 * zoom && c.args[1] === 30 * zoom), `box at ${zoom}`);
      assert.ok(calls.some((c) => c.op === "fill") && calls.some((c) => c.op === "stroke"), `filled and stroked at ${zoom}`);
    }
  });
  test("zoomed far in, a big table is drawn straight onto the layer, columns included, without a picture", () => {
    const big = paragraph0(1, styles(0), rootPackage(), tables(table(20, "Orders", [["ORDER_ID", 0], ["AMOUNT", 0]])), diagramBlock(5, box(12, { id: 1, obj: 20, x: 40, y: 30, w: 900, h: 900, option: 2 }), END));
    const { store, content } = decodeDiagrams([big]);
    const { ctx, calls } = fakeContext();
    drawObject(new Pen(ctx, 1, 4).at(0, 0), env(store), content(5).objects[1]!);
    assert.deepEqual(texts(calls).slice(0, 3), ["Orders", "ORDER_ID", "AMOUNT"]);
    assert.equal(content(5).objects[1]!.picture, undefined);
  });
});

describe("table symbols", () => {
  const pkgShortcut = block(3, records(rec.shortcut(60, 999, fields({ 0: "Remote", 1: "REMOTE" }))));
  function titles(obj: number, flags = 0, lang: 0 | 1 = 0) {
    const { store, content } = decodeDiagrams([
      paragraph0(1, styles(flags), rootPackage(), tables(table(20, "Local", [["C0", 0]])), pkgShortcut, diagramBlock(5, box(12, { id: 1, obj, x: 0, y: 0, w: 200, h: 100, option: 2 }), END)),
    ]);
    const { ctx, calls } = fakeContext();
    drawTableOrView(new Pen(ctx, 1), { ...env(store), lang: () => lang }, content(5).objects[1]!, false);
    return { t: texts(calls), calls };
  }
  test("a table shows its title, then the column values", () => {
    assert.deepEqual(titles(20).t.slice(0, 2), ["Local", "C0"]);
  });
  test("a shortcut whose table is not here: its title and (Not local), with the marker", () => {
    const { t, calls } = titles(60);
    assert.deepEqual(t, ["Remote(Not local)"]);
    assert.deepEqual(images(calls), [[LINK, 1, 1, 11, 11]]);
  });
  test("no table at all: unknown", () => {
    assert.deepEqual(titles(77).t, ["unknown"]);
  });
  test("the texts the drawing adds are in the page's language", () => {
    assert.deepEqual(titles(60, 0, 1).t, ["Remote(非本地)"]);
    assert.deepEqual(titles(77, 0, 1).t, ["未知"]);
  });
  test("name only: the title broken to the width and centred as a block", () => {
    const long = "A_very_long_table_name_that_wraps";
    const { store, content } = decodeDiagrams([
      paragraph0(1, styles(16), rootPackage(), tables(table(20, long, [["C0", 0]])), diagramBlock(5, box(12, { id: 1, obj: 20, x: 0, y: 0, w: 60, h: 100, option: 2 }), END)),
    ]);
    const { ctx, calls } = fakeContext();
    drawTableOrView(new Pen(ctx, 1), env(store), content(5).objects[1]!, false);
    const lines = calls.filter((c) => c.op === "fillText");
    assert.deepEqual(lines.map((c) => c.args[0]).join(""), long);
    // Ten characters of 6 pixels fit in 60; four lines of size 10 and steps of 12.5.
    assert.equal(lines.length, 4);
    assert.equal(lines[0].args[2], (100 - (4 * 10 + 2.5 * 3)) / 2 + 10);
    assert.equal((lines[1].args[2] as number) - (lines[0].args[2] as number), 12.5);
  });
});

describe("diagram symbols", () => {
  test("a shortcut to a diagram not yet here: unknown text, looked up again 100 ms later at most 9 times", () => {
    const { store, content } = decodeDiagrams([
      paragraph0(1, styles(), rootPackage(), block(3, records(rec.shortcut(61, 77, fields({ 0: "D" })))), diagramBlock(5, box(17, { id: 1, obj: 61, x: 0, y: 0, w: 40, h: 40 }), END)),
    ]);
    const later: number[] = [];
    const s = content(5).objects[1]!;
    let last: string[] = [];
    for (let i = 0; i < 12; i++) {
      const { ctx, calls } = fakeContext();
      drawDiagramSymbol(new Pen(ctx, 1), env(store, later), s);
      last = texts(calls);
    }
    assert.deepEqual(last, ["Diagram Info unknown"]);
    assert.deepEqual(later, Array(9).fill(100));
  });
});

describe("pen", () => {
  test("coordinates and widths at the device scale; sharp lines on device pixel middles; dashes not scaled", () => {
    const { ctx, calls } = fakeContext();
    const pen = new Pen(ctx, 2).at(10, 20);
    pen.M(15, 25);
    pen.sharp = true;
    pen.L(15, 25.3);
    pen.stroke();
    pen.sharp = false;
    pen.stroke(1);
    pen.dash(3);
    assert.deepEqual(
      calls.map((c) => [c.op, ...c.args]),
      [
        ["moveTo", 10, 10],
        ["lineTo", 10.5, 10.5],
        ["set lineWidth", 1],
        ["stroke"],
        ["set lineWidth", 2],
        ["stroke"],
        ["setLineDash", [5, 5]],
      ],
    );
    assert.equal(pen.measure("abc"), 9);
  });

  test("colour, font and dash go to the canvas only when they change", () => {
    const { ctx, calls } = fakeContext();
    const pen = new Pen(ctx, 1);
    for (let i = 0; i < 3; i++) {
      pen.font("10px Arial");
      pen.strokeStyle("#123456");
      pen.fillStyle("#abcdef");
      pen.dash(1);
    }
    pen.save();
    pen.font("12px Arial");
    pen.restore();
    pen.font("10px Arial");
    assert.deepEqual(
      calls.filter((c) => c.op.startsWith("set")).map((c) => [c.op, ...c.args]),
      [
        ["set font", "10px Arial"],
        ["set strokeStyle", "#123456"],
        ["set fillStyle", "#abcdef"],
        // A fresh canvas draws solid lines: no dash to set.
        ["set font", "12px Arial"],
      ],
    );
  });
});
