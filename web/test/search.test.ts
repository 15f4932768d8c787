// Search without a page: highlighting inside mark-up, result rows from the
// server's pairs ordered by kind and lettered, and the history of keywords.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import type { Diagram, Entity, Table } from "../src/decode";
import { symbolLinks, symbolLinkText } from "../src/dialogs/symbols";
import { containsKey, highlight } from "../src/search/highlight";
import { HISTORY_SIZE, SearchHistory } from "../src/search/history";
import { buildResults, orderByKind, readPairs } from "../src/search/results";
import { decodeAll } from "./helpers/decode";
import { block, dfield, diagramBlock, field, fields, paragraph0, rec, records } from "./helpers/encode";

const M = (s: string) => `<span class="matched">${s}</span>`;

describe("highlighting", () => {
  test("every occurrence in any letter case, text outside left as it is", () => {
    const cases: [string, string, string][] = [
      ["CUSTOMER_ORDER", "order", `CUSTOMER_${M("ORDER")}`],
      ["Bob b BB", "b", `${M("B")}o${M("b")} ${M("b")} ${M("B")}${M("B")}`],
      ["aaa", "aa", `${M("aa")}a`], // matches do not overlap
      ["客户表", "户", `客${M("户")}表`],
      ["𝄞x𝄞", "𝄞", `${M("𝄞")}x${M("𝄞")}`],
      ["nothing", "zz", "nothing"],
      ["empty key", "", "empty key"],
    ];
    for (const [text, key, want] of cases) assert.equal(highlight(text, key), want, `${text} / ${key}`);
  });

  test("escapes are whole characters: never split, matched by what they show", () => {
    const cases: [string, string, string][] = [
      ["A&amp;B", "a", `${M("A")}&amp;B`], // the "a" of "&amp;" is not a letter of the text
      ["A&amp;B", "&", `A${M("&amp;")}B`],
      ["A&amp;B", "&b", `A${M("&amp;B")}`],
      ["x&lt;y&gt;", "<y>", `x${M("&lt;y&gt;")}`],
      ["&quot;q&quot;", "q", `&quot;${M("q")}&quot;`],
      ["a&nbsp;b", "a b", M("a&nbsp;b")],
      ["lt gt amp", "t", `l${M("t")} g${M("t")} amp`],
    ];
    for (const [text, key, want] of cases) assert.equal(highlight(text, key), want, `${text} / ${key}`);
  });

  test("mark-up is never matched or split", () => {
    assert.equal(highlight("ab<br>cd", "b"), `a${M("b")}<br>cd`);
    assert.equal(highlight("ab<br>cd", "bc"), "ab<br>cd"); // a match does not cross a tag
    assert.equal(highlight('<span class="sdomain">x</span>', "span"), '<span class="sdomain">x</span>');
  });

  test("containsKey reads the shown text", () => {
    assert.equal(containsKey("A&amp;B", "amp"), false);
    assert.equal(containsKey("A&amp;B", "&B"), true);
    assert.equal(containsKey("abc", ""), true);
  });
});

// Package 1 with entity 20 (attributes BILL_ID "Bill id", NAME "Number b",
// CODE "X") and tables 30 and 31 (columns), symbols added as the diagram
// reader adds them.
function searchModel() {
  const ent = rec.entity(
    20,
    1,
    fields({ 0: "Billing", 1: "BILL&CO" }) +
      field(16, rec.attribute(21, 0, fields({ 0: "Bill id", 1: "BILL_ID" }))) +
      field(16, rec.attribute(22, 0, fields({ 0: "Number b", 1: "NAME" }))) +
      field(16, rec.attribute(23, 0, fields({ 0: "Other", 1: "X" }))),
  );
  const ent2 = rec.entity(25, 1, fields({ 0: "Abc", 1: "ABC" }));
  const t1 = rec.owned(30, 1, fields({ 0: "Bob", 1: "BOB" }) + field(11, rec.column(1, 0, fields({ 0: "b", 1: "B" }))));
  const t2 = rec.owned(31, 1, fields({ 0: "Tab", 1: "TAB" }));
  const d = decodeAll([
    paragraph0(
      1,
      block(5, records(rec.package(1, 0, fields({ 0: "M" })))),
      block(2, records(ent, ent2)),
      block(12, records(t1, t2)),
      diagramBlock(0x40, dfield(0, "Main <d>")),
    ),
  ]);
  const diagram = d.store.get(0x40) as Diagram;
  const e = d.store.get(20) as Entity;
  e.symbols.push({ diagram, id: 3, synonym: 0, ref: e }, { diagram, id: 7, synonym: 2, ref: { kind: "shortcut" } });
  (d.store.get(30) as Table).symbols.push({ diagram: 0x40, id: 4 });
  return d.store;
}

describe("result rows", () => {
  test("a table, two entities and a table: entities first, then tables, lettered A to D", () => {
    const store = searchModel();
    // The client walks the reply from the end: table 31, entities 25 and 20, table 30.
    const rows = buildResults(store, [[30, 2], [20, 1], [25, 1], [31, 2]], "b");
    assert.deepEqual(
      rows.map((r) => [r.letter, r.kind, r.id]),
      [
        ["A", 1, 25],
        ["B", 1, 20],
        // The exchanges move table 31 behind table 30's former place.
        ["C", 2, 31],
        ["D", 2, 30],
      ],
    );
  });

  test("exchange order: each later row of smaller kind swaps at once with the current position", () => {
    const rows = [2, 1, 1, 2, 1].map((kind, i) => ({ kind, i }));
    assert.deepEqual(
      orderByKind(rows).map((r) => r.i),
      [1, 2, 4, 3, 0],
    );
  });

  test("a single letter is highlighted per text and the breaks between attributes stay intact", () => {
    const store = searchModel();
    const [row] = buildResults(store, [[20, 1]], "b");
    assert.equal(row.code, `${M("B")}ILL&amp;CO`);
    assert.equal(row.name, `${M("B")}illing`);
    // BILL_ID by code and name, NAME by its name "Number b"; X matches nothing.
    assert.equal(row.attrCodes, `${M("B")}ILL_ID<br>NAME`);
    assert.equal(row.attrNames, `${M("B")}ill id<br>Num${M("b")}er ${M("b")}`);
  });

  test("symbol links name the diagram, the synonym and a shortcut", () => {
    const store = searchModel();
    const [row] = buildResults(store, [[20, 1]], "x");
    assert.deepEqual(
      row.links.map((l) => [l.diagramId, l.symbolId, symbolLinkText(l)]),
      [
        [0x40, 3, "Main &lt;d&gt;"],
        [0x40, 7, "Main &lt;d&gt;:2[s]"],
      ],
    );
    assert.deepEqual(symbolLinks(store, store.get(30) as Table).map(symbolLinkText), ["Main &lt;d&gt;"]);
  });

  test("pairs of another kind, unknown ids and malformed replies give no rows", () => {
    const store = searchModel();
    assert.deepEqual(buildResults(store, [[20, 2], [30, 1], [999, 1], [20, 7]], "b"), []);
    assert.deepEqual(readPairs({ a: 1 }), []);
    assert.deepEqual(readPairs([[1, 2], "x", [3], [4.5, 1], [5, 1]]), [
      [1, 2],
      [5, 1],
    ]);
  });

  test("more than 26 rows: the rest have no letter", () => {
    const store = searchModel();
    const pairs = Array.from({ length: 28 }, () => [20, 1] as [number, number]);
    const rows = buildResults(store, pairs, "b");
    assert.equal(rows[25].letter, "Z");
    assert.deepEqual([rows[26].letter, rows[27].letter], ["", ""]);
  });
});

describe("search history", () => {
  test("an entry counts once it has results; the newest of a keyword wins", () => {
    const h = new SearchHistory<string>();
    const first = h.add("A");
    assert.equal(h.find("A"), undefined); // still waiting
    first.rows = ["old"];
    const second = h.add("A");
    second.rows = ["new"];
    assert.deepEqual(h.find("A")?.rows, ["new"]);
    assert.equal(h.find("a"), undefined); // keywords are kept as typed
  });

  test("an eleventh keyword pushes the first out", () => {
    const h = new SearchHistory<number>();
    for (let i = 1; i <= HISTORY_SIZE; i++) h.add("k" + i).rows = [i];
    assert.deepEqual(h.find("k1")?.rows, [1]);
    h.add("k11").rows = [11];
    assert.equal(h.find("k1"), undefined);
    assert.deepEqual(h.find("k2")?.rows, [2]);
    assert.equal(h.size, HISTORY_SIZE);
  });
});
