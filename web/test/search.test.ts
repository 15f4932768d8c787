// Search without a page: highlighting inside mark-up, result rows from the
// server's answer ordered by kind and lettered, where each keyword was
// found, and the history of keywords.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import type { Diagram, Entity, Table, View } from "../src/decode";
import { symbolLinks, symbolLinkText } from "../src/dialogs/symbols";
import { containsKey, highlight } from "../src/search/highlight";
import { HISTORY_SIZE, SearchHistory } from "../src/search/history";
import { foundMarkup } from "../src/search/found";
import { buildResults, excerpt, orderByKind, readHits, type Hit, type Where } from "../src/search/results";
import { decodeAll } from "./helpers/decode";
import { block, dfield, diagramBlock, field, fields, paragraph0, rec, records } from "./helpers/encode";

const M = (s: string) => `<span class="matched">${s}</span>`;

/** Answers that say nothing of where: as for records stored before the wider search. */
const bare = (...pairs: [number, number][]): Hit[] => pairs.map(([id, type]) => ({ id, type, found: [] }));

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
    // In the answer's order: table 31, entities 25 and 20, table 30.
    const rows = buildResults(store, bare([31, 2], [25, 1], [20, 1], [30, 2]), "b");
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
    const [row] = buildResults(store, bare([20, 1]), "b");
    assert.equal(row.code, `${M("B")}ILL&amp;CO`);
    assert.equal(row.name, `${M("B")}illing`);
    // BILL_ID by code and name, NAME by its name "Number b"; X matches nothing.
    assert.equal(row.attrCodes, `${M("B")}ILL_ID<br>NAME`);
    assert.equal(row.attrNames, `${M("B")}ill id<br>Num${M("b")}er ${M("b")}`);
  });

  test("symbol links name the diagram, the synonym and a shortcut", () => {
    const store = searchModel();
    const [row] = buildResults(store, bare([20, 1]), "x");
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
    assert.deepEqual(buildResults(store, bare([20, 2], [30, 1], [999, 1], [20, 7]), "b"), []);
    assert.deepEqual(readHits({ a: 1 }), []);
    assert.deepEqual(
      readHits([
        { id: 1, type: 2, found: [["comment", 3], ["where", 1], ["name", "x"], ["sql", 0]] },
        "x",
        [1, 2],
        { id: 4.5, type: 1 },
        { id: 5, type: 3 },
      ]),
      [
        {
          id: 1,
          type: 2,
          found: [
            ["comment", 3],
            ["sql", 0],
          ],
        },
        { id: 5, type: 3, found: [] },
      ],
    );
  });

  test("more than 26 rows: the rest have no letter", () => {
    const store = searchModel();
    const rows = buildResults(store, bare(...Array.from({ length: 28 }, () => [20, 1] as [number, number])), "b");
    assert.equal(rows[25].letter, "Z");
    assert.deepEqual([rows[26].letter, rows[27].letter], ["", ""]);
  });
});

// Table 30 with a commented column 31 and a trigger 32, view 40 with SQL
// and view column 41, procedure 50 with a text; the view has a symbol.
function textModel() {
  const table = rec.owned(
    30,
    1,
    fields({ 0: "Account", 1: "ACCT", 3: "Ledger accounts of a shop" }) +
      field(11, rec.column(31, 0, fields({ 0: "Owner", 1: "OWNER_ID", 3: "用户编号, the holder" }))) +
      field(14, rec.plain(32, fields({ 0: "audit", 1: "TR_AUDIT", 4: "insert into audit_trail values (1)" }))),
  );
  const view = rec.owned(
    40,
    1,
    fields({ 0: "Balances", 1: "V_BAL", 8: "select ledger_total\nfrom ledger_sums" }) +
      field(16, rec.plain(41, fields({ 0: "Total", 1: "LEDGER_TOTAL" }))),
  );
  const proc = rec.owned(50, 1, fields({ 0: "Close month", 1: "CLOSE_MONTH", 2: "update audit_trail set closed = 1" }));
  const d = decodeAll([
    paragraph0(
      1,
      block(5, records(rec.package(1, 0, fields({ 0: "M" })))),
      block(11, records(proc)),
      block(12, records(table)),
      block(13, records(view)),
      diagramBlock(0x40, dfield(0, "Main")),
    ),
  ]);
  (d.store.get(40) as View).symbols.push({ diagram: 0x40, id: 9 });
  return d.store;
}

const FIN = (s: string) => `<span class="fin">${s}</span>`;

describe("where the keyword was found", () => {
  test("each place named, with the member and the text around the keyword, in both languages", () => {
    const store = textModel();
    const cases: [id: number, type: number, found: [Where, number][], key: string, en: string, zh: string][] = [
      [30, 2, [["comment", 31]], "holder", `${FIN("Column <b>OWNER_ID</b> Comment:")} 用户编号, the ${M("holder")}`, `${FIN("字段 <b>OWNER_ID</b> 注释:")} 用户编号, the ${M("holder")}`],
      [30, 2, [["comment", 31]], "用户", `${FIN("Column <b>OWNER_ID</b> Comment:")} ${M("用户")}编号, the holder`, `${FIN("字段 <b>OWNER_ID</b> 注释:")} ${M("用户")}编号, the holder`],
      [30, 2, [["name", 0], ["comment", 0]], "acc", `${FIN("Name")}<br>${FIN("Comment:")} Ledger ${M("acc")}ounts of a shop`, `${FIN("名称")}<br>${FIN("注释:")} Ledger ${M("acc")}ounts of a shop`],
      [30, 2, [["sql", 32]], "AUDIT_TRAIL", `${FIN("Trigger <b>TR_AUDIT</b> SQL:")} insert into ${M("audit_trail")} values (1)`, `${FIN("触发器 <b>TR_AUDIT</b> SQL:")} insert into ${M("audit_trail")} values (1)`],
      // SQL read from its highlighted mark-up, on one line.
      [40, 3, [["sql", 0]], "ledger_sums", `${FIN("SQL:")} select ledger_total from ${M("ledger_sums")}`, `${FIN("SQL:")} select ledger_total from ${M("ledger_sums")}`],
      [40, 3, [["code", 41]], "total", `${FIN("Column <b>LEDGER_TOTAL</b> Code")}`, `${FIN("字段 <b>LEDGER_TOTAL</b> 代码")}`],
      [50, 4, [["sql", 0]], "closed", `${FIN("SQL:")} update audit_trail set ${M("closed")} = 1`, `${FIN("SQL:")} update audit_trail set ${M("closed")} = 1`],
      // A member the answer does not name, or one the store does not know, is left to the code and name cells.
      [30, 2, [["name", -1], ["comment", 99]], "owner", "", ""],
    ];
    for (const [id, type, found, key, en, zh] of cases) {
      const [row] = buildResults(store, [{ id, type, found }], key);
      assert.equal(foundMarkup(row.found, 0), en, `${id} ${key}`);
      assert.equal(foundMarkup(row.found, 1), zh, `${id} ${key}`);
    }
  });

  test("the code and name cells show the members the answer names, and those old answers leave unnamed", () => {
    const store = textModel();
    const row = (found: [Where, number][], key: string) => buildResults(store, [{ id: 30, type: 2, found }], key)[0];
    assert.equal(row([["comment", 31]], "holder").attrCodes, "OWNER_ID");
    assert.equal(row([["comment", 0]], "shop").attrCodes, "");
    assert.equal(row([["name", -1]], "own").attrNames, `${M("Own")}er`);
    assert.equal(buildResults(store, [{ id: 40, type: 3, found: [["name", 41]] }], "tot")[0].attrNames, `${M("Tot")}al`);
  });

  test("views lead to their symbols; procedures without symbols have no links; kinds in their order", () => {
    const store = textModel();
    const rows = buildResults(store, [{ id: 50, type: 4, found: [["name", 0]] }, { id: 40, type: 3, found: [["name", 0]] }, { id: 30, type: 2, found: [["name", 0]] }], "a");
    assert.deepEqual(
      rows.map((r) => [r.letter, r.kind, r.id, r.links.map((l) => [l.diagramId, l.symbolId])]),
      [
        ["A", 2, 30, []],
        ["B", 3, 40, [[0x40, 9]]],
        ["C", 4, 50, []],
      ],
    );
  });

  test("a long text is cut around the first occurrence", () => {
    const long = "x".repeat(100) + " needle " + "y".repeat(100);
    const cut = excerpt(long, "NEEDLE");
    assert.ok(cut.startsWith("…x") && cut.endsWith("y…"), cut);
    assert.ok(cut.includes(M("needle")));
    assert.ok(cut.replace(/<[^>]*>/g, "").length < 100, cut);
    assert.equal(excerpt("a&amp;b <br>c", "b"), `a&amp;${M("b")} c`);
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
