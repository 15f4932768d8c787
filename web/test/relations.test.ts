// The relations of a table or an entity: in its dialog, the references or
// relationships at both ends with the joins seen from it; on the diagram,
// the links and other ends that stand out when its symbol alone is selected.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { TAG } from "../src/decode/format";
import { Diagram, Entity, Join, Reference, Relationship, Table } from "../src/decode/records";
import { ModelStore } from "../src/decode/store";
import { relationsOf } from "../src/diagram/relations";
import { DiagramContent, LinkSymbol, ObjectSymbol } from "../src/diagram/types";
import { referencesOf, relationshipsOf } from "../src/dialogs/relations";

function named<T extends { f: unknown[] }>(o: T, code: string): T {
  o.f[TAG.package.code] = code;
  o.f[TAG.package.name] = code.toLowerCase();
  return o;
}

function join(a: string, b: string): Join {
  const j = new Join();
  j.f = [a, b];
  return j;
}

describe("a table's references and an entity's relationships", () => {
  // ORDERS refers to CUSTOMER (child ORDERS) and to itself; ITEMS refers to ORDERS.
  const store = new ModelStore();
  const [customer, orders, items, lonely] = ["CUSTOMER", "ORDERS", "ITEMS", "LONELY"].map((c, i) => named(new Table(i + 1, 1), c));
  const ref = (id: number, code: string, parent: Table, child: Table, joins: Join[]) => {
    const r = named(new Reference(id), code);
    r.ptable = parent;
    r.ctable = child;
    r.joins = joins;
    return r;
  };
  const objects = [
    customer,
    orders,
    items,
    lonely,
    ref(10, "FK_ORD_CUST", customer, orders, [join("ID", "CUST_ID")]),
    ref(11, "FK_ORD_PARENT", orders, orders, [join("ID", "PARENT_ID")]),
    ref(12, "FK_ITEM_ORD", orders, items, [join("ID", "ORDER_ID"), join("REGION", "ORDER_REGION")]),
  ];
  for (const o of objects) store.add(o);

  test("both directions, joins as this column = other column", () => {
    const cases: [table: Table, rows: [direction: string, link: string, other: string, joins: string[], cardinality: string][]][] = [
      [
        orders,
        [
          ["out", "FK_ORD_CUST", "CUSTOMER", ["CUST_ID = ID"], "0..* : 1"],
          ["out", "FK_ORD_PARENT", "ORDERS", ["PARENT_ID = ID"], "0..* : 1"],
          ["in", "FK_ORD_PARENT", "ORDERS", ["ID = PARENT_ID"], "1 : 0..*"],
          ["in", "FK_ITEM_ORD", "ITEMS", ["ID = ORDER_ID", "REGION = ORDER_REGION"], "1 : 0..*"],
        ],
      ],
      [customer, [["in", "FK_ORD_CUST", "ORDERS", ["ID = CUST_ID"], "1 : 0..*"]]],
      [lonely, []],
    ];
    for (const r of store.objects.values()) if (r.kind === "reference") r.f[TAG.reference.cardinality] = 1; // "0..*"
    for (const [table, rows] of cases) {
      const got = referencesOf(store, table).map((r) => [r.direction, r.link.code, r.other?.code ?? "", r.joins, r.cardinality]);
      assert.deepEqual(got, rows, table.code);
    }
  });

  test("an entity's relationships pair each end with its cardinality", () => {
    const s = new ModelStore();
    const a = named(new Entity(1, 1), "A");
    const b = named(new Entity(2, 1), "B");
    // End 1 (A) 0-n, end 2 (B) 1-n.
    const r = named(new Relationship(3, 0x07, a, b), "R");
    r.joins = [join("B_ID", "A_B_ID")];
    for (const o of [a, b, r]) s.add(o);
    assert.deepEqual(
      relationshipsOf(s, a).map((x) => [x.direction, x.other?.code, x.joins, x.cardinality]),
      [["out", "B", ["A_B_ID = B_ID"], "1-n : 0-n"]],
    );
    assert.deepEqual(
      relationshipsOf(s, b).map((x) => [x.direction, x.other?.code, x.joins, x.cardinality]),
      [["in", "A", ["B_ID = A_B_ID"], "0-n : 1-n"]],
    );
  });
});

describe("the relations that stand out on the diagram", () => {
  const d = new Diagram(1);
  const sym = (id: number) => new ObjectSymbol(d, 1, id, undefined, 0, id * 100, 0, 50, 30, 0, 0, undefined, undefined);
  const link = (id: number, src: ObjectSymbol | undefined, dst: ObjectSymbol | undefined) =>
    new LinkSymbol(d, 9, id, undefined, src, dst, undefined, 1, "", [], "", "");
  const [a, b, c, lone] = [1, 2, 3, 4].map(sym);
  const content = new DiagramContent(d);
  const ab = link(1, a, b);
  const ca = link(2, c, a);
  const aa = link(3, a, a);
  const bc = link(4, b, c);
  const dangling = link(5, a, undefined);
  for (const l of [ab, ca, aa, bc, dangling]) content.links[l.id] = l;
  for (const s of [a, b, c, lone]) content.objects[s.id] = s;

  const cases: [what: string, selection: (ObjectSymbol | LinkSymbol)[], links: LinkSymbol[] | undefined, ends: ObjectSymbol[]][] = [
    ["a symbol with links both ways, to itself and to nothing", [a], [ab, ca, aa, dangling], [b, c]],
    ["a symbol without links: nothing stands out", [lone], undefined, []],
    ["two symbols: nothing stands out", [a, b], undefined, []],
    ["a link: nothing stands out", [ab], undefined, []],
    ["nothing selected", [], undefined, []],
  ];
  for (const [what, selection, links, ends] of cases) {
    test(what, () => {
      content.selection.length = 0;
      content.selection.push(...selection);
      const r = relationsOf(content);
      assert.deepEqual(r?.links.map((l) => l.id), links?.map((l) => l.id));
      assert.deepEqual(r?.ends.map((s) => s.id) ?? [], ends.map((s) => s.id));
    });
  }
});
