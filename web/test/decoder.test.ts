import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { toPlain } from "../src/shared/escape";
import type { Entity, Package, Relationship, Table, View, ViewReference, Reference, Shortcut } from "../src/decode";
import { ShortTexts } from "../src/decode/reader";
import { decodeAll, newDecoder } from "./helpers/decode";
import { block, field, fields, idRun, paragraph0, rec, records } from "./helpers/encode";

describe("framing", () => {
  test("reads the worked example of one domain", () => {
    const { store, decoder } = decodeAll(["0001000001B0000160003000A0Money00061MNY"]);
    assert.deepEqual(decoder.errors, []);
    const d = store.domains.get(3)!;
    assert.equal(d.name, "Money");
    assert.equal(d.code, "MNY");
  });

  test("paragraph 0 of exactly four characters decodes nothing", () => {
    const { store, decoder } = decodeAll(["0001"]);
    assert.equal(store.objects.size + store.domains.size, 0);
    assert.deepEqual(decoder.errors, []);
  });

  test("a long comment split over two fields of one tag is one text", () => {
    const long = "a<".repeat(20000); // 40000 code points: two fields
    const f = field(2, long);
    assert.equal(f.slice(0, 5), "FFFE2");
    const p = block(2, records(rec.entity(5, 0, fields({ 0: "E" }) + f)));
    const { store } = decodeAll([paragraph0(1, p)]);
    const e = store.get(5) as Entity;
    assert.equal(e.comment, "a&lt;".repeat(20000));
  });

  test("a character outside the BMP counts as one in every length", () => {
    const name = "𝄞音𝄞"; // 3 code points, 5 UTF-16 units
    const p = block(
      2,
      records(rec.entity(1, 0, fields({ 0: name, 1: "C𝄞" }))) + records(rec.entity(2, 0, fields({ 0: "next" }))),
    );
    const { store, decoder } = decodeAll([paragraph0(1, p), block(10, records(rec.user(9, fields({ 0: "𝄞u" }))))]);
    assert.deepEqual(decoder.errors, []);
    assert.equal((store.get(1) as Entity).name, name);
    assert.equal((store.get(1) as Entity).code, "C𝄞");
    assert.equal((store.get(2) as Entity).name, "next");
    assert.equal(store.users.get(9)!.name, "𝄞u");
  });

  test("a broken record is reported and skipped, the next ones are read", () => {
    const broken = rec.entity(1, 0, "0003"); // field header cut short
    const p = block(2, records(broken, rec.entity(2, 0, fields({ 0: "ok" }))));
    const { store, decoder } = decodeAll([paragraph0(1, p, block(10, records(rec.user(4, fields({ 0: "u" })))))]);
    assert.equal(decoder.errors.length, 1);
    assert.equal(store.get(1), undefined);
    assert.equal((store.get(2) as Entity).name, "ok");
    assert.equal(store.users.get(4)!.name, "u");
  });

  test("texts are escaped for the page, quotes included", () => {
    const p = block(12, records(rec.owned(7, 0, fields({ 0: `<img src=x onerror="a()">`, 1: "A&B", 3: "l1\nl 2" }))));
    const t = decodeAll([paragraph0(1, p)]).store.get(7) as Table;
    assert.equal(t.name, "&lt;img src=x onerror=&quot;a()&quot;&gt;");
    assert.equal(t.code, "A&amp;B");
    assert.equal(t.comment, "l1<br>l&nbsp;2");
    assert.equal(toPlain(t.name), `<img src=x onerror="a()">`);
  });
});

describe("store", () => {
  const pkgs = block(
    5,
    records(
      rec.package(1, 0, fields({ 0: "Model", 17: 1 }) + field(21, "0003") + field(21, "0002")),
      rec.package(2, 1, fields({ 0: "beta" })),
    ),
  );

  test("two records with one id: the first stays and only it is listed", () => {
    const ents = block(
      2,
      records(rec.entity(10, 1, fields({ 0: "first" })), rec.entity(10, 1, fields({ 0: "second" }))),
    );
    const { store } = decodeAll([paragraph0(1, pkgs, ents)]);
    assert.equal((store.get(10) as Entity).name, "first");
    assert.deepEqual(
      store.package(1)!.members.map((m) => m.name),
      ["first"],
    );
    assert.equal(store.displayChoice, 1);
    assert.equal(store.root!.id, 1);
  });

  test("an entity whose package is missing is listed nowhere", () => {
    const { store } = decodeAll([paragraph0(1, pkgs, block(2, records(rec.entity(11, 99, fields({ 0: "x" })))))]);
    assert.ok(store.get(11));
    assert.equal(store.package(1)!.members.length + store.package(2)!.members.length, 0);
  });

  test("children arriving in a later package block are ordered again", () => {
    const { store, decoder, raised } = newDecoder();
    decoder.decode(pkgs);
    assert.deepEqual(store.package(1)!.children, [3, 2]); // 3 unknown yet: keeps its place
    decoder.decode(block(5, records(rec.package(3, 1, fields({ 0: "alpha" })))));
    assert.deepEqual(store.package(1)!.children, [3, 2]);
    assert.deepEqual(
      raised.filter((r) => r.name === "stree").map((r) => r.mode),
      ["post", "post"],
    );
    const second = newDecoder();
    second.decoder.decode(
      block(
        5,
        records(
          rec.package(1, 0, fields({ 0: "M" }) + field(21, "0002") + field(21, "0009") + field(21, "0003")),
          rec.package(2, 1, fields({ 0: "zeta" })),
        ),
      ),
    );
    second.decoder.decode(block(5, records(rec.package(3, 1, fields({ 0: "Alpha" })))));
    assert.deepEqual(second.store.package(1)!.children, [3, 9, 2]);
  });

  test("diagram lists are sorted by name and the default diagram is kept", () => {
    const p = rec.package(1, 0, field(20, "0007zed") + field(20, "0006abc") + field(22, "0007zed"));
    const { store } = decodeAll([paragraph0(1, block(5, records(p)))]);
    const pk = store.package(1) as Package;
    assert.deepEqual(pk.diagrams, [
      { id: 6, name: "abc" },
      { id: 7, name: "zed" },
    ]);
    assert.deepEqual(pk.defaultDiagram, { id: 7, name: "zed" });
  });
});

describe("logical records", () => {
  const base = block(5, records(rec.package(1, 0, fields({ 0: "M" }))));
  const domains = block(
    0,
    records(
      rec.domain(
        4,
        fields({ 0: "Flag", 1: "FLG", 2: "char(1)", 3: 1, 5: "N", 8: 1 }) + field(12, "Y$1%F#yes") + field(12, "N$1%F#no"),
      ),
    ),
  );
  const ent = rec.entity(
    20,
    1,
    fields({ 0: "Order", 1: "ORD", 4: 12 }) +
      field(16, rec.attribute(21, 4 | 1, fields({ 0: "Id", 1: "ID", 4: "int" }))) +
      field(16, rec.attribute(22, 2, fields({ 0: "Active", 1: "ACT" }) + field(16, "4"))) +
      field(16, rec.attribute(23, 8, fields({ 0: "Note", 3: "c" }))) +
      field(17, rec.identifier(24, 1, fields({ 0: "PK" }) + field(16, idRun(21, 22)))),
  );
  const ent2 = rec.entity(30, 1, fields({ 0: "Customer" }));
  const rel = rec.relationship(40, 0x67, 20, 30, fields({ 0: "places" }) + field(16, fields({ 0: "ID", 1: "CID" })) + field(6, "PK"));
  const { store, decoder } = decodeAll([
    paragraph0(
      2,
      base,
      domains,
      block(2, records(ent, ent2)),
      block(4, records(rel)),
      block(7, records(rec.inheritance(41, 5, 30, fields({ 0: "inh" })))),
      block(8, records(rec.link(42, 41, 20))),
      block(6, records(rec.link(43, 20, 30))),
    ),
    block(3, records(rec.shortcut(44, 30, fields({ 0: "sc" })), rec.shortcut(45, 50, fields({ 0: "later" })))) +
      block(2, records(rec.entity(50, 1, fields({ 0: "Late" })))),
  ]);

  test("entities, attributes and identifiers with their links", () => {
    assert.deepEqual(decoder.errors, []);
    const e = store.get(20) as Entity;
    assert.deepEqual(
      e.attributes.map((a) => [a.id, a.name, a.code, a.primary, a.mandatory, a.foreign, a.inherited]),
      [
        [21, "Id", "ID", true, true, false, false],
        [22, "Active", "ACT", false, false, true, false],
        [23, "Note", "", false, false, false, true],
      ],
    );
    assert.equal(e.identifiers[0].attrs.map((a) => a.id).join(), "21,22");
    assert.equal(e.attrById.get(22)!.domain, store.domains.get(4));
  });

  test("an attribute takes its domain's fields and value list", () => {
    const a = (store.get(20) as Entity).attrById.get(22)!;
    assert.equal(a.dataType, "char(1)");
    assert.equal(a.f[5], 1);
    assert.equal(a.f[7], "N");
    assert.equal(a.f[10], 1);
    assert.deepEqual(a.values, [
      ["Y", "yes"],
      ["N", "no"],
    ]);
    assert.equal(a.check[0], "<b>LowValue</b>:N<br><b>Uppercase</b><br><b>Value list</b>:<br>Y&nbsp;(yes)<br>N&nbsp;(no)<br>");
    assert.equal(a.check[1], "<b>最小值</b>:N<br><b>Uppercase</b><br><b>取值列表</b>:<br>Y&nbsp;(yes)<br>N&nbsp;(no)<br>");
  });

  test("relationships, inheritances, links and shortcuts", () => {
    const r = store.get(40) as Relationship;
    assert.equal(r.entity1, store.get(20));
    assert.equal(r.entity2, store.get(30));
    assert.equal(r.parentIdentifier, "PK");
    assert.deepEqual(r.joins[0].f, ["ID", "CID"]);
    const inh = store.get(41);
    assert.ok(inh && inh.kind === "inheritance" && inh.parent === store.get(30) && inh.complete && !inh.exclusive);
    assert.equal(store.get(42)!.kind, "inheritanceLink");
    assert.equal(store.get(43)!.kind, "traceLink");
    assert.equal((store.get(44) as Shortcut).target, store.get(30));
    const late = store.get(45) as Shortcut;
    assert.equal(late.target, undefined);
    assert.equal(store.resolve(late), store.get(50));
  });
});

describe("physical records", () => {
  const users = block(10, records(rec.user(2, fields({ 0: "scott", 1: "SCOTT" }))));
  const pkg = block(5, records(rec.package(1, 0, fields({ 0: "M" }))));
  const table = (id: number, name: string, extra: string) => rec.owned(id, 1, fields({ 0: name, 1: name.toUpperCase(), 10: 2 }) + extra);
  const t1 = table(
    10,
    "orders",
    field(11, rec.column(11, 4 | 1, fields({ 0: "id", 1: "id", 5: "int" }))) +
      field(11, rec.column(12, 2, fields({ 0: "Cust", 1: "CUST_ID", 3: "who" }))) +
      field(12, rec.key(13, 1, fields({ 0: "pk" }) + field(16, idRun(11)))) +
      field(12, rec.key(14, 0, fields({ 0: "ak" }) + field(16, idRun(12, 11)))) +
      field(13, rec.plain(15, fields({ 0: "ix", 4: 2 }))) +
      field(14, rec.plain(16, fields({ 0: "trg", 4: "SELECT a FROM t\nend; ", 5: 2 }))),
  );
  const t2 = table(20, "cust", field(11, rec.column(21, 0, fields({ 0: "x", 1: "x", 2: "st" }))));
  const view = rec.owned(30, 1, fields({ 0: "v", 4: 1, 6: 2, 8: "select * from orders" }) + field(16, rec.plain(31, fields({ 0: "id" }))));
  const refs = block(
    14,
    records(
      rec.reference(40, fields({ 0: "fk", 6: 3, 8: 2, 9: 20, 10: 10 }) + field(16, fields({ 0: "x", 1: "CUST_ID" }))),
      rec.vreference(41, fields({ 0: "vr", 6: 30, 7: 10 })),
    ),
  );
  const proc = rec.owned(50, 1, fields({ 0: "p", 2: "begin\nupdate t set a=1;\nend; ", 5: 2 }));
  const seq = rec.owned(60, 1, fields({ 0: "s", 4: 2 }));
  const { store, decoder } = decodeAll([
    paragraph0(1, pkg, users, block(11, records(proc)), block(15, records(seq)), block(12, records(t1, t2)), block(13, records(view)), refs),
  ]);

  test("tables with columns, keys, indexes and triggers", () => {
    assert.deepEqual(decoder.errors, []);
    const t = store.get(10) as Table;
    assert.deepEqual(t.columns.map((c) => c.code), ["id", "CUST_ID"]);
    assert.equal(t.colByCode.get("CUST_ID")!.id, 12);
    assert.deepEqual(t.keys.map((k) => [k.primary, k.columns.map((c) => c.id)]), [
      [true, [11]],
      [false, [12, 11]],
    ]);
    assert.equal(t.indexes[0].name, "ix");
    assert.equal(
      t.triggers[0].text,
      '<span class="sqlkey">select </span> a FROM t<br><span class="sqlkey">end; </span>  ',
    );
    assert.deepEqual(store.package(1)!.members.map((m) => m.id), [10, 20]);
  });

  test("column masks", () => {
    assert.equal((store.get(10) as Table).mask, 8 | 2);
    assert.equal((store.get(20) as Table).mask, 1);
  });

  test("views, references and view references find their tables", () => {
    const v = store.get(30) as View;
    assert.equal(v.columns[0].name, "id");
    assert.ok(v.sql.startsWith('<span class="sqlkey">select </span> * from orders'));
    const r = store.get(40) as Reference;
    assert.equal(r.ptable, store.get(20));
    assert.equal(r.ctable, store.get(10));
    assert.deepEqual(r.joins[0].f, ["x", "CUST_ID"]);
    const vr = store.get(41) as ViewReference;
    assert.equal(vr.pvtable, v);
    assert.equal(vr.pctable, store.get(10));
  });

  test("procedures and sequences", () => {
    const p = store.get(50)!;
    assert.ok(p.kind === "procedure");
    assert.equal(
      p.text,
      '<span class="sqlkey">begin </span><br><span class="sqlkey">update </span> t <span class="sqlkey">set </span> a=1;<br><span class="sqlkey">end; </span>  ',
    );
    assert.equal(store.get(60)!.kind, "sequence");
  });
});

describe("values read in place", () => {
  test("numbers: only an optional minus and digits replace the field", () => {
    const cases: [raw: string, kept: number | undefined][] = [
      ["42", 42],
      ["-7", -7],
      ["007", 7],
      ["-0", -0],
      ["12345678901234567890", 12345678901234567000],
      ["", undefined],
      ["-", undefined],
      ["+5", undefined],
      ["4a", undefined],
      [" 4", undefined],
      ["1.5", undefined],
    ];
    for (const [raw, kept] of cases) {
      // tag 5 of a table is its number; an earlier valid field is kept when a later one is not
      const p = block(12, records(rec.owned(7, 0, field(5, "3") + field(5, raw))));
      const t = decodeAll([paragraph0(1, p)]).store.get(7) as Table;
      assert.ok(Object.is(t.f[5], kept ?? 3), `${JSON.stringify(raw)} gave ${t.f[5]}`);
    }
  });

  test("a comment as lines: every special character, line feed and space in one pass", () => {
    const p = block(12, records(rec.owned(7, 0, field(3, `a <b>&"c'\n d  e`))));
    const t = decodeAll([paragraph0(1, p)]).store.get(7) as Table;
    assert.equal(t.comment, "a&nbsp;&lt;b&gt;&amp;&quot;c&#39;<br>&nbsp;d&nbsp;&nbsp;e");
  });

  test("escaping replaces exactly the special characters wherever they stand, in short texts and long", () => {
    const cases: [raw: string, name: string, comment: string][] = [
      ["&", "&amp;", "&amp;"],
      [" x\n", " x\n", "&nbsp;x<br>"],
      ["<<>>", "&lt;&lt;&gt;&gt;", "&lt;&lt;&gt;&gt;"],
      ["plain text of some length", "plain text of some length", "plain&nbsp;text&nbsp;of&nbsp;some&nbsp;length"],
      ["'starts and ends\"", "&#39;starts and ends&quot;", "&#39;starts&nbsp;and&nbsp;ends&quot;"],
      ["no_special_characters_at_all_但是很长", "no_special_characters_at_all_但是很长", "no_special_characters_at_all_但是很长"],
      ["𝄞 & 𝄞", "𝄞 &amp; 𝄞", "𝄞&nbsp;&amp;&nbsp;𝄞"],
    ];
    for (const [raw, name, comment] of cases) {
      const p = block(12, records(rec.owned(7, 0, field(0, raw) + field(3, raw))));
      const { store, decoder } = decodeAll([paragraph0(1, p)]);
      assert.deepEqual(decoder.errors, []);
      const t = store.get(7) as Table;
      assert.equal(t.name, name, JSON.stringify(raw));
      assert.equal(t.comment, comment, JSON.stringify(raw));
    }
  });

  test("thousands of distinct short texts each come back as written", () => {
    const users = Array.from({ length: 6000 }, (_, i) => rec.user(i + 1, fields({ 0: "u" + i.toString(36), 1: "C" + (i % 97) })));
    const { store, decoder } = decodeAll([paragraph0(1, block(10, records(...users)))]);
    assert.deepEqual(decoder.errors, []);
    for (let i = 0; i < 6000; i++) {
      const u = store.users.get(i + 1)!;
      assert.equal(u.name, "u" + i.toString(36));
      assert.equal(u.code, "C" + (i % 97));
    }
  });

  test("short texts that differ in one character, their length or their width are told apart, even in one slot", () => {
    const texts = [
      "C1", "C2", "c1", "C1 ", " C1", "C10", "C1\u0000", "\u0000C1", "\u0000\u0000C1", "",
      "abcdefghijkl", "abcdefghijkm", "bbcdefghijkl", "abcdefgh", "abcdefghijk", "\u0000abcdefghijk",
      "état", "\u00e9tat", "etat", "\u00ffx", "\u0100x", "\u00ff\u0001x", "名称", "名稱", "名", "名称1", "x\u00ff\u00ff", "x\u0100\u00ff", "\u0001\u0100", "\u0000\u0100",
      "a&b", "a<b", "a b", "a\nb", "a'b", "a\"b", "a>b",
    ];
    // Every text after every other, and each twice in a row, taken out of a longer text as the reader does.
    const order = texts.flatMap((t) => [t, t, ...texts]);
    for (const slots of [1, 4096]) {
      const kept = new ShortTexts(slots);
      for (const t of order) {
        const s = "<" + t + ">";
        assert.equal(kept.get(s, 1, s.length - 1), t, `${slots} slots: ${JSON.stringify(t)}`);
        const plain = kept.getPlain(s, 1, s.length - 1, true);
        assert.equal(plain, /[&<>"'\n ]/.test(t) ? undefined : t, `${slots} slots, plain: ${JSON.stringify(t)}`);
      }
    }
  });

  test("key members resolve against the columns read before them, the first of an id winning, short table or long", () => {
    for (const n of [3, 40]) {
      const cols = Array.from({ length: n }, (_, i) => field(11, rec.column(i + 1, 0, fields({ 0: "c" + i, 1: "C" + i }))));
      const dup = field(11, rec.column(2, 0, fields({ 0: "again", 1: "AGAIN" })));
      // the key names column n + 1, which only arrives after it
      const key = field(12, rec.key(900, 1, fields({ 0: "pk" }) + field(16, idRun(2, n + 1, 1))));
      const late = field(11, rec.column(n + 1, 0, fields({ 0: "late", 1: "LATE" })));
      const p = block(12, records(rec.owned(7, 0, fields({ 0: "t" }) + cols.join("") + dup + key + late)));
      const t = decodeAll([paragraph0(1, p)]).store.get(7) as Table;
      assert.deepEqual(t.keys[0].columns.map((c) => c.name), ["c1", "c0"], `${n} columns`);
      assert.equal(t.colById.get(2)!.name, "c1");
      assert.equal(t.colById.get(n + 1)!.name, "late");
      assert.equal(t.colByCode.get("AGAIN")!.id, 2);
      assert.equal(t.columns.length, n + 2);
    }
  });
});
