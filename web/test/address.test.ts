// The page's address: reading and writing the fragment, and naming the
// store's objects by kind and code so that a link outlives a new version.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { TAG } from "../src/decode/format";
import { Diagram, Entity, Package, Table } from "../src/decode/records";
import { ModelStore } from "../src/decode/store";
import { ObjectNames } from "../src/model/objectnames";
import { formatAddress, parseAddress, type Address } from "../src/shared/address";

describe("the address in the fragment", () => {
  const cases: [what: string, address: Address, fragment: string][] = [
    ["the list", {}, ""],
    ["a model", { model: 12 }, "#m=12"],
    [
      "diagram, selection and open object",
      { model: 3, diagram: { kind: "diagram", code: "MAIN" }, selected: { kind: "table", code: "T1" }, opened: { kind: "table", code: "T1" } },
      "#m=3&d=MAIN&s=table:T1&o=table:T1",
    ],
    ["a repeated code with its package's", { model: 3, diagram: { kind: "diagram", code: "Diagram_1", pkg: "SALES" } }, "#m=3&d=SALES/Diagram_1"],
    [
      "codes with the separators, blanks and other scripts",
      { model: 3, opened: { kind: "entity", code: "a/b&c=d:e#f g", pkg: "客户/x" } },
      "#m=3&o=entity:%E5%AE%A2%E6%88%B7%2Fx/a%2Fb%26c%3Dd%3Ae%23f%20g",
    ],
    ["an older version", { model: 3, version: 7 }, "#m=3&v=7"],
    ["two versions compared", { model: 3, version: 7, compare: 4, diagram: { kind: "diagram", code: "MAIN" } }, "#m=3&v=7&c=4&d=MAIN"],
  ];
  for (const [what, address, fragment] of cases) {
    test(`${what}: written and read back`, () => {
      assert.equal(formatAddress(address), fragment);
      assert.deepEqual(parseAddress(fragment), address);
    });
  }

  test("what cannot be read is left out", () => {
    const table: [fragment: string, address: Address][] = [
      ["#d=MAIN&o=table:T", {}], // no model: nothing else counts
      ["#m=0", {}],
      ["#m=12x&d=A", {}],
      ["#m=5&d=%E0%A4&s=table&o=:T&x=1&junk", { model: 5 }], // bad escape, no kind, empty kind, unknown key
      ["#m=5&d=/CODE&o=table:PKG/", { model: 5 }], // empty package, empty code
      ["m=5&s=table:A%2FB", { model: 5, selected: { kind: "table", code: "A/B" } }], // without "#"; an escaped "/" is the code's
    ];
    for (const [fragment, address] of table) assert.deepEqual(parseAddress(fragment), address, fragment);
  });
});

describe("naming the store's objects", () => {
  // Root "MDL" with diagram "Diagram_1" and table "ORDERS"; packages "A"
  // and "B", each with a diagram "Diagram_1" and a table "ITEMS"; an entity
  // "ORDERS" (another kind, same code) and a table whose code is mark-up.
  const withCode = <T extends { f: (string | number | undefined)[] }>(o: T, code: string): T => {
    o.f[TAG.package.code] = code;
    return o;
  };
  const fixture = () => {
    const store = new ModelStore();
    const root = withCode(new Package(1, 0), "MDL");
    const a = withCode(new Package(2, 1), "A");
    const b = withCode(new Package(3, 1), "B");
    const diagrams = [10, 11, 12].map((id) => Object.assign(new Diagram(id), { code: "Diagram_1", loaded: true }));
    root.diagrams = [{ id: 10, name: "d" }];
    a.diagrams = [{ id: 11, name: "d" }];
    b.diagrams = [{ id: 12, name: "d" }];
    for (const o of [
      root,
      a,
      b,
      ...diagrams,
      withCode(new Table(20, 1), "ORDERS"),
      withCode(new Table(21, 2), "ITEMS"),
      withCode(new Table(22, 3), "ITEMS"),
      withCode(new Entity(23, 1), "ORDERS"),
      withCode(new Table(24, 1), "A&amp;B"),
    ])
      store.add(o);
    store.root = root;
    return { store, names: new ObjectNames(store) };
  };

  test("a unique code stands alone; a repeated one takes its package's; each leads back to its object", () => {
    const { store, names } = fixture();
    const expected: [id: number, name: object][] = [
      [20, { kind: "table", code: "ORDERS" }],
      [23, { kind: "entity", code: "ORDERS" }],
      [21, { kind: "table", code: "ITEMS", pkg: "A" }],
      [22, { kind: "table", code: "ITEMS", pkg: "B" }],
      [10, { kind: "diagram", code: "Diagram_1", pkg: "MDL" }],
      [12, { kind: "diagram", code: "Diagram_1", pkg: "B" }],
      [24, { kind: "table", code: "A&B" }],
      [2, { kind: "package", code: "A" }],
    ];
    for (const [id, name] of expected) {
      assert.deepEqual(names.nameOf(store.get(id)), name, `object ${id}`);
      assert.equal(names.find(names.nameOf(store.get(id)))?.id, id, `back to ${id}`);
    }
  });

  test("a name made before the model changed still leads to the object where it can", () => {
    const { store, names } = fixture();
    const find = (kind: string, code: string, pkg?: string) => names.find(pkg === undefined ? { kind, code } : { kind, code, pkg })?.id;
    // Moved to another package, and still the only one of its code.
    assert.equal(find("table", "ORDERS", "A"), 20);
    // A code that became repeated: the first; a package that is gone: the first.
    assert.equal(find("table", "ITEMS"), 21);
    assert.equal(find("table", "ITEMS", "GONE"), 21);
    assert.equal(find("table", "NOPE"), undefined);
    assert.equal(find("view", "ORDERS"), undefined);
    // The index follows the store as it grows.
    store.add(withCode(new Table(25, 3), "LATE"));
    assert.equal(find("table", "LATE"), 25);
  });
});
