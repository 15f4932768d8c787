// The lists behind the tree's counts: which objects of which package, what
// their rows say, the objects the new dialogs show, the count nodes that
// open to single objects only when asked, and what a double click opens.
import assert from "node:assert/strict";
import { describe as group, test } from "node:test";
import { detailEvent } from "../src/diagram/clicks";
import type { Domain, Inheritance, User } from "../src/decode";
import { describe } from "../src/dialogs/describe";
import { inheritanceLinks } from "../src/dialogs/inheritance";
import { categoryOfList, listOfCategory } from "../src/dialogs/list";
import { packageMembers, type Listed } from "../src/dialogs/members";
import { modelCounts, modelKind } from "../src/dialogs/model";
import { domainUses, ownedBy } from "../src/dialogs/owned";
import { allSymbolLinks } from "../src/dialogs/symbols";
import { buildTree, computeFlags, expandCount } from "../src/tree/build";
import { box, decodeDiagrams, diagramBlock, END, link, styles } from "./diagram/fixture";
import { decodeAll } from "./helpers/decode";
import { block, field, fields, paragraph0, rec, records } from "./helpers/encode";

// Counts of a package by tag: 4 entities, 5 relationships, 6 inheritances,
// 7 inheritance links, 8 trace links, 9 domains, 10 users, 11 sequences,
// 13 references, 15 tables.
//
// The model says it has two references, but one was not written; package
// P's relationship comes with nothing before it that names P (the model's
// count places it), its reference after P's table (which places it).
const model = () =>
  decodeAll([
    paragraph0(
      1,
      block(
        5,
        records(
          rec.package(1, 0, fields({ 0: "Model", 1: "M", 4: 2, 5: 1, 6: 1, 7: 3, 8: 1, 9: 1, 10: 1, 11: 1, 13: 2, 15: 2 }) + field(21, "0002")),
          rec.package(2, 1, fields({ 0: "P", 1: "P", 5: 1, 9: 1, 10: 1, 13: 1, 15: 1 })),
        ),
      ),
      block(0, records(rec.domain(1, fields({ 0: "Money", 1: "MONEY", 2: "decimal(10,2)", 3: 10 })), rec.domain(2, fields({ 0: "Name", 1: "NAME" })))),
      block(10, records(rec.user(1, fields({ 0: "dbo", 1: "DBO" })), rec.user(2, fields({ 0: "app", 1: "APP" })))),
      // The model's own objects.
      block(2, records(rec.entity(10, 1, fields({ 0: "Person", 1: "PERSON", 2: "Who" })), rec.entity(11, 1, fields({ 0: "Client", 1: "CLIENT" })))),
      block(4, records(rec.relationship(20, 0, 10, 11, fields({ 0: "knows", 1: "KNOWS", 2: "a comment" })))),
      block(7, records(rec.inheritance(21, 2, 10, fields({ 0: "Kinds", 1: "KINDS" })))),
      // Two links the converter could not number: both are kept.
      block(8, records(rec.link(22, 21, 11), rec.link(0, 21, 10), rec.link(0, 21, 11))),
      block(6, records(rec.link(23, 11, 10))),
      block(15, records(rec.owned(24, 1, fields({ 0: "Numbers", 1: "SEQ_N", 4: 1 })))),
      block(
        12,
        records(
          rec.owned(30, 1, fields({ 0: "Orders", 1: "ORDERS", 10: 1 }) + field(11, rec.column(1, 0, fields({ 0: "Total", 1: "TOTAL", 16: 1 })))),
          rec.owned(31, 1, fields({ 0: "Lines", 1: "LINES" })),
        ),
      ),
      block(14, records(rec.reference(32, fields({ 0: "has", 1: "HAS", 3: "ref comment", 9: 30, 10: 31 })))),
      // Package P's.
      block(4, records(rec.relationship(40, 0, 11, 10, fields({ 0: "served", 1: "SERVED" })))),
      block(12, records(rec.owned(42, 2, fields({ 0: "Archive", 1: "ARCHIVE", 10: 2 })))),
      block(14, records(rec.reference(41, fields({ 0: "old", 1: "OLD", 9: 42, 10: 42 })))),
    ),
  ]);

const ids = (list: Listed[]) => list.map((o) => o.id);

group("the objects of a package's count", () => {
  const { store } = model();
  const cases: [what: string, pkg: number, category: number, want: number[]][] = [
    ["entities name their package", 1, 0, [10, 11]],
    ["tables name their package", 1, 11, [30, 31]],
    ["tables of the child package", 2, 11, [42]],
    ["sequences name their package", 1, 7, [24]],
    ["the model's relationship", 1, 1, [20]],
    ["a relationship beyond the model's count goes to the next package that counts one", 2, 1, [40]],
    ["inheritances", 1, 2, [21]],
    ["inheritance links, those without an id included", 1, 3, [22, 0, 0]],
    ["trace links", 1, 4, [23]],
    ["the model keeps its reference although it counts two", 1, 9, [32]],
    ["a reference after a table of P is P's", 2, 9, [41]],
    ["domains by the packages' counts, in order", 1, 5, [1]],
    ["the second domain is P's", 2, 5, [2]],
    ["users likewise", 2, 6, [2]],
    ["nothing where nothing is counted", 2, 0, []],
    ["no such package", 99, 0, []],
  ];
  for (const [what, pkg, category, want] of cases) {
    test(what, () => assert.deepEqual(ids(packageMembers(store, pkg, category)), want));
  }

  test("each object is listed once over all packages", () => {
    const all = [1, 2].flatMap((p) => Array.from({ length: 13 }, (_, c) => packageMembers(store, p, c))).flat();
    assert.equal(new Set(all).size, all.length);
    const packages = [...store.objects.values()].filter((o) => o.kind === "package").length;
    assert.equal(all.length, store.objects.size - packages + store.unnumbered.length + store.domains.size + store.users.size);
  });

  test("list kinds of showlist: 1 tables and 2 entities stay, the rest follow the counts", () => {
    assert.deepEqual([1, 2, 3, 12, 13].map(categoryOfList), [11, 0, 1, 10, 12]);
    for (let c = 0; c < 13; c++) assert.equal(categoryOfList(listOfCategory(c)), c);
    assert.equal(categoryOfList(14), -1);
  });
});

group("what rows and dialogs say", () => {
  const { store } = model();
  const row = (o: Listed | undefined) => {
    const d = describe(store, o!);
    return [d.code, d.name, d.comment];
  };
  test("code, name and comment by kind; links name both ends", () => {
    const cases: [id: number, want: string[]][] = [
      [10, ["PERSON", "Person", "Who"]],
      [20, ["KNOWS", "knows", "a comment"]],
      [32, ["HAS", "has", "ref comment"]],
      [22, ["KINDS → CLIENT", "Kinds → Client", ""]],
      [23, ["CLIENT → PERSON", "Client → Person", ""]],
      [24, ["SEQ_N", "Numbers", ""]],
    ];
    for (const [id, want] of cases) assert.deepEqual(row(store.get(id)), want, String(id));
    assert.deepEqual(row(store.domains.get(1)), ["MONEY", "Money", "decimal(10,2)"]);
  });
  test("a domain's columns, a user's objects, an inheritance's links", () => {
    const uses = domainUses(store, store.domains.get(1) as Domain).map(([o, m]) => [o.code, m.code]);
    assert.deepEqual(uses, [["ORDERS", "TOTAL"]]);
    assert.deepEqual(domainUses(store, store.domains.get(2) as Domain), []);
    assert.deepEqual(ids(ownedBy(store, store.users.get(1) as User)), [24, 30]);
    assert.deepEqual(ids(ownedBy(store, store.users.get(2) as User)), [42]);
    const links = inheritanceLinks(store, store.get(21) as Inheritance);
    assert.deepEqual(links.map((l) => [l.id, l.entityId]), [[22, 11], [0, 10], [0, 11]]);
  });
  test("the model's counts add up every package's, and tables make it physical", () => {
    const counts = modelCounts(store);
    assert.deepEqual(counts, [2, 2, 1, 3, 1, 2, 2, 1, 0, 3, 0, 3, 0]);
    assert.equal(modelKind(counts), 0);
    assert.equal(modelKind([2, 3, 1, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0]), 1);
  });
});

group("count nodes open to their objects", () => {
  test("objects become nodes only when their count node is opened, once", () => {
    const { store } = model();
    const { nodes } = buildTree(store, 0);
    const before = nodes.length;
    const tables = nodes.find((n) => n.pid === 0 && n.label === "Tables(2)")!;
    assert.ok(tables.hasChildren && tables.lazy && !tables.lazy.made);
    assert.ok(!nodes.some((n) => n.action?.kind === "object"));
    const made = expandCount(store, nodes, tables);
    assert.deepEqual(
      made.map((n) => [n.id, n.pid, n.label, n.last]),
      [
        [before, tables.id, "Orders", false],
        [before + 1, tables.id, "Lines", true],
      ],
    );
    assert.deepEqual(made.map((n) => n.action?.kind === "object" && n.action.obj.id), [30, 31]);
    assert.deepEqual(expandCount(store, nodes, tables), []);
    computeFlags(nodes);
    assert.ok(tables.hasChildren);
  });

  test("2,000 tables make one count node until it is opened", () => {
    const n = 2000;
    const tables = Array.from({ length: n }, (_, i) => rec.owned(100 + i, 1, fields({ 0: `T${i}`, 1: `T${i}` })));
    const { store } = decodeAll([paragraph0(1, block(5, records(rec.package(1, 0, fields({ 0: "M", 15: n })))), block(12, records(...tables)))]);
    const { nodes } = buildTree(store, 0);
    assert.deepEqual(nodes.map((x) => x.label), ["M", "Tables(2000)"]);
    assert.equal(expandCount(store, nodes, nodes[1]).length, n);
  });

  test("labels follow the model's choice of name or code, the other when one is empty", () => {
    const { store } = model();
    store.displayChoice = 1;
    const { nodes } = buildTree(store, 0);
    const count = nodes.find((n) => n.label === "Inheritances(1)")!;
    assert.deepEqual(expandCount(store, nodes, count).map((n) => n.label), ["KINDS"]);
    const links = nodes.find((n) => n.label === "Inheritance links(3)")!;
    assert.deepEqual(expandCount(store, nodes, links).map((n) => n.label), ["KINDS → CLIENT", "KINDS → PERSON", "KINDS → CLIENT"]);
  });
});

group("double clicks that used to lead nowhere", () => {
  // Packages 1 (the model) and 2 (default diagram 6), 3 (no diagram);
  // diagram 5 shows both packages, an inheritance with its links and a trace link.
  const { store, content } = decodeDiagrams([
    paragraph0(
      1,
      styles(),
      block(
        5,
        records(
          rec.package(1, 0, fields({ 0: "Model" }) + field(20, "0005D") + field(21, "0002") + field(21, "0003")),
          rec.package(2, 1, fields({ 0: "Sub" }) + field(20, "0006S") + field(22, "0006S")),
          rec.package(3, 1, fields({ 0: "Empty" })),
        ),
      ),
      block(2, records(rec.entity(10, 1, fields({ 0: "E1" })), rec.entity(11, 1, fields({ 0: "E2" })))),
      block(7, records(rec.inheritance(21, 0, 10, fields({ 0: "I" })))),
      block(8, records(rec.link(22, 21, 11))),
      block(6, records(rec.link(23, 10, 11))),
      diagramBlock(
        5,
        box(2, { id: 1, obj: 10, x: 0, y: 0, w: 100, h: 50 }),
        box(2, { id: 2, obj: 11, x: 0, y: 200, w: 100, h: 50 }),
        box(8, { id: 3, obj: 21, x: 40, y: 100, w: 20, h: 20 }),
        box(3, { id: 4, obj: 2, x: 300, y: 0, w: 100, h: 50 }),
        box(3, { id: 5, obj: 3, x: 300, y: 200, w: 100, h: 50 }),
        link(6, { id: 1, src: 3, dst: 1, obj: 21, points: [[50, 100], [50, 50]] }),
        link(7, { id: 2, src: 3, dst: 2, obj: 22, points: [[50, 120], [50, 200]] }),
        link(5, { id: 3, src: 1, dst: 2, obj: 23, points: [[90, 50], [90, 200]] }),
        END,
      ),
      diagramBlock(6, END),
    ),
  ]);
  const c = content(5);
  const cases: [what: string, symbol: () => unknown, want: [string, number]][] = [
    ["a package opens its default diagram", () => c.objects[4], ["sdgmt", 6]],
    ["a package without diagrams opens its properties", () => c.objects[5], ["showpckg", 3]],
    ["an inheritance symbol", () => c.objects[3], ["showinh", 21]],
    ["the inheritance's line to its parent", () => c.links[1], ["showinh", 21]],
    ["an inheritance link", () => c.links[2], ["showinhlink", 22]],
    ["a trace link", () => c.links[3], ["showtrace", 23]],
  ];
  for (const [what, symbol, want] of cases) {
    test(what, () => assert.deepEqual(detailEvent(store, symbol() as Parameters<typeof detailEvent>[1]), want));
  }

  test("every symbol of a loaded diagram is found from its object, links apart from boxes", () => {
    const links = allSymbolLinks(store);
    const of = (id: number) => links.get(store.get(id)!)?.map((l) => [l.diagramId, l.symbolId, !!l.link]);
    assert.deepEqual(of(21), [
      [5, 3, false],
      [5, 1, true],
    ]);
    assert.deepEqual(of(23), [[5, 3, true]]);
    assert.equal(of(3)?.length, 1);
  });
});
