// The comparison of two versions in the client: the server's reply read,
// each change found in the store of the version shown, the change list's
// groups and counts, the marks of the diagrams and the links to the older
// version.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { TAG } from "../src/decode/format";
import { Attribute, Column, Diagram, Domain, Entity, Key, Package, Reference, Table, Trigger, View } from "../src/decode/records";
import { ModelStore } from "../src/decode/store";
import { countByKind, groupChanges, marksOf, readComparison, StorePaths, type Change } from "../src/compare/changes";
import { kindsOf } from "../src/compare/dialog";
import { olderAddress } from "../src/compare/install";
import { drawOutlines } from "../src/diagram/selection";
import { Pen } from "../src/diagram/pen";
import { contentOf, LinkSymbol, ObjectSymbol, SYM } from "../src/diagram/types";
import { formatAddress } from "../src/shared/address";
import { fakeContext } from "./diagram/fakecanvas";

const named = <T extends { f: (string | number | undefined)[] }>(o: T, code: string, name = code): T => {
  o.f[TAG.package.code] = code;
  o.f[TAG.package.name] = name;
  return o;
};

const change = (kind: string, path: string[], how: Change["change"] = "changed", properties: Change["properties"] = {}): Change => ({
  change: how,
  kind,
  path,
  objectId: "",
  properties,
});

// The model SHOP (1) with packages SALES (2) and ARCHIVE (3). SALES has
// CUSTOMER (10: columns ID and REGION, key PK_CUSTOMER, trigger TR_STAMP),
// ORDERS (11) and ITEMS (12), and the diagram SALES_DIAGRAM (30) showing
// CUSTOMER and, through a shortcut-free symbol, ORDERS. ARCHIVE has another
// ITEMS (13). The model has the view V_ACTIVE (20), the entity PERSON (21,
// attribute NAME), a table without a code named "Audit log" (22), the
// domain MONEY and the diagram MAIN (31) that shows nothing.
function fixture() {
  const store = new ModelStore();
  const root = named(new Package(1, 0), "SHOP");
  const sales = named(new Package(2, 1), "SALES");
  const archive = named(new Package(3, 1), "ARCHIVE");
  const customer = named(new Table(10, 2), "CUSTOMER");
  customer.columns.push(named(new Column(100, 0), "ID"), named(new Column(101, 0), "REGION"));
  customer.keys = [named(new Key(102, true), "PK_CUSTOMER")];
  customer.triggers = [named(new Trigger(103), "TR_STAMP")];
  const orders = named(new Table(11, 2), "ORDERS");
  const person = named(new Entity(21, 1), "PERSON");
  person.attributes.push(named(new Attribute(210, 0), "NAME"));
  const salesDiagram = Object.assign(new Diagram(30), { code: "SALES_DIAGRAM", name: "Sales", loaded: true });
  const main = Object.assign(new Diagram(31), { code: "MAIN", name: "Main", loaded: true });
  root.diagrams = [{ id: 31, name: "Main" }];
  sales.diagrams = [{ id: 30, name: "Sales" }];
  for (const o of [
    root,
    sales,
    archive,
    customer,
    orders,
    named(new Table(12, 2), "ITEMS"),
    named(new Table(13, 3), "ITEMS"),
    named(new View(20, 1), "V_ACTIVE"),
    person,
    named(new Table(22, 1), "", "Audit log"),
    salesDiagram,
    main,
  ])
    store.add(o);
  store.domains.set(40, named(new Domain(40), "MONEY"));
  store.root = root;
  const symbol = (id: number, obj: Table, x: number) =>
    (contentOf(salesDiagram).objects[id] = new ObjectSymbol(salesDiagram, SYM.table, id, obj, obj.id, x, 0, 100, 60, 0, 1, undefined, undefined));
  const [c1, c2] = [symbol(1, customer, 0), symbol(2, orders, 200)];
  const fk = named(new Reference(50), "FK_ORDERS");
  store.add(fk);
  const points = [
    { x: 100, y: 30 },
    { x: 150, y: 30 },
    { x: 200, y: 40 },
  ];
  contentOf(salesDiagram).links[3] = new LinkSymbol(salesDiagram, SYM.reference, 3, undefined, c2, c1, fk, 1, "", points, "", "");
  return { store, paths: new StorePaths(store) };
}

describe("the server's reply", () => {
  test("malformed changes are left out and the counts made from those kept", () => {
    const reply = {
      summary: { table: { added: 9, removed: 9, changed: 9 } },
      changes: [
        { change: "added", kind: "table", path: ["SALES", "NEW"], objectId: "x", properties: {} },
        { change: "changed", kind: "column", path: ["SALES", "CUSTOMER", "ID"], properties: { name: ["Id", "Key"], bad: ["one"] } },
        { change: "renamed", kind: "table", path: ["A"] },
        { change: "removed", kind: "table", path: "A" },
        { change: "removed", kind: "table", path: [1] },
        null,
      ],
    };
    const r = readComparison(reply);
    assert.ok(r);
    assert.deepEqual(
      r.changes.map((c) => [c.change, c.kind, c.path.join("/"), c.objectId, c.properties]),
      [
        ["added", "table", "SALES/NEW", "x", {}],
        ["changed", "column", "SALES/CUSTOMER/ID", "", { name: ["Id", "Key"] }],
      ],
    );
    assert.deepEqual(r.summary, { table: { added: 1, removed: 0, changed: 0 }, column: { added: 0, removed: 0, changed: 1 } });
    for (const bad of [null, "text", {}, { changes: "none" }]) assert.equal(readComparison(bad), undefined, JSON.stringify(bad));
  });
});

describe("changes found in the store of the version shown", () => {
  const { paths } = fixture();
  const cases: [what: string, c: Change, object: number | undefined, shown: number | undefined, diagram?: number][] = [
    ["a table in a package", change("table", ["SALES", "CUSTOMER"]), 10, 10],
    ["a column: its table shows it", change("column", ["SALES", "CUSTOMER", "REGION"]), 101, 10],
    ["a key and a trigger", change("key", ["SALES", "CUSTOMER", "PK_CUSTOMER"]), 102, 10],
    ["a trigger", change("trigger", ["SALES", "CUSTOMER", "TR_STAMP"]), 103, 10],
    ["a removed column: its table is still there", change("column", ["SALES", "CUSTOMER", "GONE"], "removed"), undefined, 10],
    ["a repeated code: the package tells", change("table", ["ARCHIVE", "ITEMS"]), 13, 13],
    ["a repeated code in a package that is gone: the first", change("table", ["OLD", "ITEMS"]), 12, 12],
    ["an object without a code, by its name", change("table", ["Audit log"]), 22, 22],
    ["an attribute of an entity", change("attribute", ["PERSON", "NAME"]), 210, 21],
    ["a view of the model", change("view", ["V_ACTIVE"]), 20, 20],
    ["a package", change("package", ["ARCHIVE"]), 3, 3],
    ["a diagram in a package", change("diagram", ["SALES", "SALES_DIAGRAM"]), 30, 30],
    ["a symbol: the object it shows, in its diagram", change("symbol", ["SALES", "SALES_DIAGRAM", "ORDERS"], "added"), undefined, 11, 30],
    ["a symbol of an object the diagram does not show", change("symbol", ["SALES", "SALES_DIAGRAM", "ITEMS"], "added"), undefined, undefined, 30],
    ["the model itself", change("model", []), 1, 1],
    ["a domain: found, but nothing shows it", change("domain", ["MONEY"]), 40, undefined],
    ["an object of another kind with that code", change("entity", ["CUSTOMER"]), undefined, undefined],
    ["a table that is not there", change("table", ["SALES", "NOPE"]), undefined, undefined],
  ];
  for (const [what, c, object, shown, diagram] of cases) {
    test(what, () => {
      const at = paths.locate(c);
      assert.equal(at.object?.id, object, "object");
      assert.equal(at.shown?.id, shown, "shown");
      assert.equal(at.diagram?.id, diagram, "diagram");
    });
  }
});

describe("the change list", () => {
  const changes = [
    change("package", ["SALES"]),
    change("table", ["SALES", "CUSTOMER"]),
    change("column", ["SALES", "CUSTOMER", "ID"]),
    change("column", ["SALES", "CUSTOMER", "NEW"], "added"),
    change("key", ["SALES", "CUSTOMER", "PK"], "removed"),
    change("symbol", ["SALES", "SALES_DIAGRAM", "ORDERS"], "added"),
    change("reference", ["SALES", "FK"], "removed"),
    change("column", ["SALES", "ORDERS", "X"], "added"),
    change("view", ["V_ACTIVE"]),
    change("model", []),
    change("attribute", ["PERSON", "NAME"], "removed"),
  ];

  test("changes go under their table, entity, diagram or package, in the order first met", () => {
    const groups = groupChanges(changes).map((g) => `${g.kind} ${g.path.join("/")}: ${g.changes.map((c) => c.kind).join(",")}`);
    assert.deepEqual(groups, [
      "package SALES: package,reference",
      "table SALES/CUSTOMER: table,column,column,key",
      "diagram SALES/SALES_DIAGRAM: symbol",
      "table SALES/ORDERS: column",
      "model : view,model",
      "entity PERSON: attribute",
    ]);
  });

  test("the filter keeps one kind, and its groups only", () => {
    const groups = groupChanges(changes, (k) => k === "column").map((g) => `${g.path.join("/")}: ${g.changes.length}`);
    assert.deepEqual(groups, ["SALES/CUSTOMER: 2", "SALES/ORDERS: 1"]);
  });

  test("counts per kind, listed in a fixed order with unknown kinds last", () => {
    const counts = countByKind([...changes, change("gadget", ["G"], "added")]);
    assert.deepEqual(counts.column, { added: 2, removed: 0, changed: 1 });
    assert.deepEqual(counts.key, { added: 0, removed: 1, changed: 0 });
    assert.deepEqual(kindsOf(counts), ["model", "package", "table", "column", "key", "view", "reference", "attribute", "symbol", "gadget"]);
  });
});

describe("the marks of the diagrams", () => {
  const { paths } = fixture();
  const cases: [what: string, changes: Change[], marks: [id: number, mark: string][]][] = [
    ["an added table", [change("table", ["SALES", "ORDERS"], "added")], [[11, "added"]]],
    ["a changed column marks its table", [change("column", ["SALES", "CUSTOMER", "ID"])], [[10, "changed"]]],
    ["an added or removed member too", [change("key", ["SALES", "CUSTOMER", "PK_OLD"], "removed"), change("attribute", ["PERSON", "AGE"], "added")], [[10, "changed"], [21, "changed"]]],
    ["a table added with its columns stays added", [change("table", ["SALES", "ORDERS"], "added"), change("column", ["SALES", "ORDERS", "X"], "added")], [[11, "added"]]],
    ["removed objects, symbols, the model and domains mark nothing", [change("table", ["SALES", "ORDERS"], "removed"), change("symbol", ["SALES", "SALES_DIAGRAM", "ORDERS"], "added"), change("model", []), change("domain", ["MONEY"])], []],
    ["a view, a diagram and a reference", [change("view", ["V_ACTIVE"]), change("diagram", ["MAIN"], "added"), change("reference", ["SALES", "FK_ORDERS"])], [[20, "changed"], [31, "added"], [50, "changed"]]],
  ];
  for (const [what, list, marks] of cases) {
    test(what, () => assert.deepEqual([...marksOf(paths, list)].sort((a, b) => a[0] - b[0]), marks));
  }

  test("only symbols with a colour get an outline, 3 screen pixels wide: outside a box, along a link", () => {
    const { store } = fixture();
    const c = contentOf(store.diagram(30)!);
    const colours: { [id: number]: string } = { 11: "#00ff00", 50: "#ff8800" };
    for (const [zoom, width] of [
      [2, 3],
      [0.5, 3],
    ]) {
      const { ctx, calls } = fakeContext();
      const pen = new Pen(ctx, 1, zoom);
      drawOutlines(pen, [...c.links, ...c.objects].filter((s) => !!s), (s) => s.ref && colours[s.ref.id]);
      const gap = 3 / zoom;
      assert.deepEqual(
        calls.filter((k) => ["rect", "moveTo", "lineTo"].includes(k.op) || k.op.startsWith("set ")).map((k) => [k.op, ...k.args]),
        [
          ["set strokeStyle", "#ff8800"],
          ["moveTo", 100 * zoom, 30 * zoom],
          ["lineTo", 150 * zoom, 30 * zoom],
          ["lineTo", 200 * zoom, 40 * zoom],
          ["set lineWidth", width],
          ["set strokeStyle", "#00ff00"],
          ["rect", (200 - gap) * zoom, -gap * zoom, (100 + 2 * gap) * zoom, (60 + 2 * gap) * zoom],
        ],
        `zoom ${zoom}`,
      );
    }
  });
});

describe("links to the older version for removed objects", () => {
  // The version shown has ORDERS; the comparison names a removed view V_OLD.
  const kindOf = (label: string) => ({ ORDERS: "table", V_OLD: "view" })[label];
  const cases: [what: string, c: Change, fragment: string][] = [
    ["a table, with its package", change("table", ["SALES", "OLD"], "removed"), "#m=5&v=2&s=table:SALES/OLD"],
    ["a column: its table", change("column", ["SALES", "CUSTOMER", "GONE"], "removed"), "#m=5&v=2&s=table:SALES/CUSTOMER"],
    ["an attribute of an entity of the model", change("attribute", ["PERSON", "AGE"], "removed"), "#m=5&v=2&s=entity:PERSON"],
    ["a diagram", change("diagram", ["SALES", "OLD_DIAGRAM"], "removed"), "#m=5&v=2&d=SALES/OLD_DIAGRAM"],
    ["a symbol: its diagram and the object", change("symbol", ["SALES", "SALES_DIAGRAM", "ORDERS"], "removed"), "#m=5&v=2&d=SALES/SALES_DIAGRAM&s=table:ORDERS"],
    ["a symbol of an object of unknown kind: its diagram", change("symbol", ["MAIN", "GONE"], "removed"), "#m=5&v=2&d=MAIN"],
    ["a kind without symbols: the model", change("sequence", ["SEQ_ORDER"], "removed"), "#m=5&v=2"],
  ];
  for (const [what, c, fragment] of cases) test(what, () => assert.equal(formatAddress(olderAddress(5, 2, c, kindOf)), fragment));
});
