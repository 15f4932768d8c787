// The table dialog's choices that do not need a page: the column layout
// chosen by the column mask and the mode kept under useST.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import type { Table } from "../src/decode";
import { COLUMN_WIDTHS, columnWidths } from "../src/dialogs/colwidths";
import { MODE_KEY, readComplete, writeComplete, type KeyStore } from "../src/dialogs/tablemode";
import { decodeAll } from "./helpers/decode";
import { block, field, fields, paragraph0, rec, records } from "./helpers/encode";

const NAMES = ["SEQ", "Code", "Name", "Data Type", "P", "F", "M", "Checks", "Comment", "Stereotype"];
const shown = (w: readonly number[]) => NAMES.filter((_, i) => w[i] !== 0);

function tableWith(...columns: string[]): Table {
  const t = rec.owned(9, 1, fields({ 0: "T", 1: "T" }) + columns.map((c) => field(11, c)).join(""));
  return decodeAll([paragraph0(1, block(12, records(t)))]).store.get(9) as Table;
}

describe("column layout by mask", () => {
  test("columns whose name equals the code and nothing else: row 0 simple, row 15 complete", () => {
    const t = tableWith(rec.column(1, 0, fields({ 0: "ID", 1: "ID", 5: "int" })), rec.column(2, 1, fields({ 0: "N", 1: "N" })));
    assert.equal(t.mask, 0);
    assert.deepEqual(shown(columnWidths(t.mask, false)), ["SEQ", "Code", "Data Type", "P", "F", "M"]);
    assert.deepEqual(columnWidths(t.mask, true), [22, 170, 180, 120, 22, 22, 22, 100, -1, 80]);
    assert.deepEqual(shown(columnWidths(t.mask, true)), NAMES);
  });

  test("each kind of content shows its column in simple mode", () => {
    const cases: [string, string, string[]][] = [
      ["a name that differs from its code", rec.column(1, 0, fields({ 0: "Name", 1: "CODE" })), ["Name"]],
      ["a check text", rec.column(1, 0, fields({ 0: "A", 1: "A", 10: "0" })), ["Checks"]],
      ["a comment", rec.column(1, 0, fields({ 0: "A", 1: "A", 3: "why" })), ["Comment"]],
      ["a stereotype", rec.column(1, 0, fields({ 0: "A", 1: "A", 2: "st" })), ["Stereotype"]],
    ];
    for (const [what, col, extra] of cases) {
      const t = tableWith(col);
      const w = columnWidths(t.mask, false);
      assert.deepEqual(shown(w), NAMES.filter((n) => ["SEQ", "Code", "Data Type", "P", "F", "M", ...extra].includes(n)), what);
    }
  });

  test("every mask picks its own row; comments show without a set width", () => {
    for (let m = 0; m < 16; m++) assert.equal(columnWidths(m, false), COLUMN_WIDTHS[m]);
    assert.equal(columnWidths(2, false)[8], -1);
    assert.deepEqual(columnWidths(15, false), columnWidths(0, true));
    assert.equal(COLUMN_WIDTHS.length, 16);
    assert.ok(COLUMN_WIDTHS.every((r) => r.length === 10));
  });
});

describe("table mode in local storage", () => {
  const memory = (init?: string): KeyStore & { data: Map<string, string> } => {
    const data = new Map<string, string>(init === undefined ? [] : [[MODE_KEY, init]]);
    return { data, getItem: (k) => data.get(k) ?? null, setItem: (k, v) => void data.set(k, v) };
  };

  test("simple unless the stored value is 0", () => {
    const cases: [string | undefined, boolean][] = [
      [undefined, false],
      ["1", false],
      ["0", true],
      ["yes", false],
    ];
    for (const [stored, complete] of cases) assert.equal(readComplete(memory(stored)), complete, String(stored));
    assert.equal(readComplete(undefined), false);
  });

  test("switching stores 0 for complete and 1 for simple; a refusing storage changes nothing", () => {
    const m = memory();
    writeComplete(m, true);
    assert.equal(m.data.get("useST"), "0");
    assert.equal(readComplete(m), true);
    writeComplete(m, false);
    assert.equal(m.data.get("useST"), "1");
    const refusing: KeyStore = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("full");
      },
    };
    assert.doesNotThrow(() => writeComplete(refusing, true));
    assert.equal(readComplete(refusing), false);
  });
});
