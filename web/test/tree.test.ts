// The model tree: nodes built from decoded packages and the flags and
// pictures its rendering uses.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { buildTree, computeFlags, icon, joint, linePictures, type TreeNode } from "../src/tree/build";
import { decodeAll } from "./helpers/decode";
import { block, field, fields, paragraph0, rec, records } from "./helpers/encode";

// Model ─ diagrams "b-main", "a-overview"; child packages "Sales" (one
// entity, a diagram) and "Archive" (tables, views, references); own counts.
const model = () =>
  decodeAll([
    paragraph0(
      1,
      block(
        5,
        records(
          rec.package(
            1,
            0,
            fields({ 0: "Model <1>", 4: 3, 5: 2, 13: 0 }) +
              field(20, "0010b-main") +
              field(20, "0011a-overview") +
              field(21, "0002") +
              field(21, "0003") +
              field(21, "0077"), // not a package: no node
          ),
          rec.package(2, 1, fields({ 0: "Sales", 4: 1 }) + field(20, "0012sales")),
          rec.package(3, 1, fields({ 0: "Archive", 12: 4, 13: 1, 15: 7 })),
        ),
      ),
    ),
  ]);

const summary = (nodes: TreeNode[]) => nodes.map((n) => [n.id, n.pid, n.label, n.action ?? null]);

describe("building the model tree", () => {
  test("packages, diagrams by name, child packages by name, then non-zero counts with list actions; the root opens the model", () => {
    const { store } = model();
    const { nodes, diagramNodes } = buildTree(store, 0);
    assert.deepEqual(summary(nodes), [
      [0, -1, "Model &lt;1&gt;", { kind: "model" }],
      [1, 0, "a-overview", { kind: "diagram", diagramId: 0x11 }],
      [2, 0, "b-main", { kind: "diagram", diagramId: 0x10 }],
      [3, 0, "Archive", null],
      [4, 3, "Views(4)", { kind: "list", list: 10, packageId: 3 }],
      [5, 3, "References(1)", { kind: "list", list: 11, packageId: 3 }],
      [6, 3, "Tables(7)", { kind: "list", list: 1, packageId: 3 }],
      [7, 0, "Sales", null],
      [8, 7, "sales", { kind: "diagram", diagramId: 0x12 }],
      [9, 7, "Entities(1)", { kind: "list", list: 2, packageId: 2 }],
      [10, 0, "Entities(3)", { kind: "list", list: 2, packageId: 1 }],
      [11, 0, "Relationships(2)", { kind: "list", list: 3, packageId: 1 }],
    ]);
    assert.deepEqual([...diagramNodes], [
      [0x11, 1],
      [0x10, 2],
      [0x12, 8],
    ]);
    // Packages below the root offer their properties beside the label.
    assert.deepEqual(
      nodes.filter((n) => n.info).map((n) => [n.label, n.info]),
      [
        ["Archive", { kind: "package", packageId: 3 }],
        ["Sales", { kind: "package", packageId: 2 }],
      ],
    );
  });

  test("count labels follow the language at building time", () => {
    const { nodes } = buildTree(model().store, 1);
    assert.deepEqual(
      nodes.filter((n) => n.count).map((n) => n.label),
      ["视图(4)", "引用(1)", "表格(7)", "实体(1)", "实体(3)", "实体关系(2)"],
    );
  });

  test("a package with one entity and no tables gets one count node, after its diagrams and subpackages", () => {
    const { store } = model();
    const { nodes } = buildTree(store, 0);
    const sales = nodes.filter((n) => n.pid === 7);
    assert.deepEqual(sales.map((n) => n.label), ["sales", "Entities(1)"]);
    assert.equal(sales.filter((n) => /Tables/.test(n.label)).length, 0);
  });

  test("the root shows the model's listed name, escaped, and its code when that differs", () => {
    const root = (code: string) =>
      decodeAll([paragraph0(1, block(5, records(rec.package(1, 0, fields({ 0: "PhysicalDataModel_1", 1: code })))))]).store;
    const cases: [code: string, listed: string | undefined, want: string][] = [
      ["PDM_1", "Sales <v2>", 'Sales &lt;v2&gt; <span class="rootcode">PDM_1</span>'],
      ["SALES", "SALES", "SALES"],
      ["", "Sales", "Sales"],
      ["PDM_1", undefined, 'PhysicalDataModel_1 <span class="rootcode">PDM_1</span>'],
    ];
    for (const [code, listed, want] of cases) assert.equal(buildTree(root(code), 0, listed).nodes[0].label, want, `${code} ${listed}`);
  });

  test("no root package: no nodes", () => {
    const { store } = decodeAll([paragraph0(1, block(2, records(rec.entity(5, 1, fields({ 0: "E" })))))]);
    assert.deepEqual(buildTree(store, 0).nodes, []);
  });

  test("a package that names an ancestor as its child is shown once", () => {
    const { store } = decodeAll([
      paragraph0(
        1,
        block(5, records(rec.package(1, 0, fields({ 0: "M" }) + field(21, "0002")), rec.package(2, 1, fields({ 0: "P" }) + field(21, "0001")))),
      ),
    ]);
    assert.deepEqual(buildTree(store, 0).nodes.map((n) => n.label), ["M", "P"]);
  });
});

describe("rendering flags and pictures", () => {
  const { nodes } = buildTree(model().store, 0);

  test("has-children and last-sibling", () => {
    const flags = nodes.map((n) => `${n.id}${n.hasChildren ? "c" : ""}${n.last ? "l" : ""}`);
    assert.deepEqual(flags, ["0cl", "1", "2", "3c", "4c", "5c", "6cl", "7c", "8", "9cl", "10c", "11cl"]);
  });

  test("one picture per ancestor level below the top, then the joint", () => {
    const pics = (id: number) => linePictures(nodes, nodes[id]);
    assert.deepEqual(pics(0), []); // top level: icon only
    assert.deepEqual(pics(1), ["join.gif"]);
    assert.deepEqual(pics(3), ["plus.gif"]);
    assert.deepEqual(pics(4), ["line.gif", "plus.gif"]); // Archive is not a last sibling; counts open to their objects
    assert.deepEqual(pics(6), ["line.gif", "plusbottom.gif"]);
    assert.deepEqual(pics(11), ["plusbottom.gif"]);
  });

  test("a last sibling's children get empty.gif for its level", () => {
    const list: TreeNode[] = [
      { id: 0, pid: -1, label: "M" },
      { id: 1, pid: 0, label: "A" },
      { id: 2, pid: 1, label: "B" },
      { id: 3, pid: 2, label: "C" },
    ].map((n) => ({ ...n, open: false, selected: false, hasChildren: false, last: false }));
    computeFlags(list);
    assert.deepEqual(linePictures(list, list[3]), ["empty.gif", "empty.gif", "joinbottom.gif"]);
    list[1].last = false; // as if A had a later sibling
    assert.deepEqual(linePictures(list, list[3]), ["line.gif", "empty.gif", "joinbottom.gif"]);
  });

  test("joints and icons by open, last and children", () => {
    const cases: [Partial<TreeNode>, string, string][] = [
      [{ hasChildren: true, open: false, last: false }, "plus.gif", "folder.gif"],
      [{ hasChildren: true, open: true, last: false }, "minus.gif", "folderopen.gif"],
      [{ hasChildren: true, open: false, last: true }, "plusbottom.gif", "folder.gif"],
      [{ hasChildren: true, open: true, last: true }, "minusbottom.gif", "folderopen.gif"],
      [{ hasChildren: false, last: false }, "join.gif", "page.gif"],
      [{ hasChildren: false, last: true }, "joinbottom.gif", "page.gif"],
    ];
    for (const [over, j, i] of cases) {
      const n = { id: 1, pid: 0, label: "", open: false, selected: false, hasChildren: false, last: false, ...over };
      assert.equal(joint(n), j, JSON.stringify(over));
      assert.equal(icon(n), i, JSON.stringify(over));
    }
    assert.equal(icon({ ...nodes[0], open: false }), "base.gif");
  });
});
