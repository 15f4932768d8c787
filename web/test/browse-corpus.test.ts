// The model tree and the search rows over every corpus model: every package
// and diagram has its node, the counts are the packages' own and list the
// objects they count, and highlighting never changes the text it marks.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { PACKAGE_COUNTS, type Entity, type Package, type Table } from "../src/decode";
import { resultRow } from "../src/search/results";
import { toPlain } from "../src/shared/escape";
import { packageMembers } from "../src/dialogs/members";
import { buildTree, rootLabel, type TreeNode } from "../src/tree/build";
import { convert, corpusFiles, corpusSkip } from "./helpers/corpus";
import { decodeAll } from "./helpers/decode";

const strip = (s: string) => s.replace(/<span class="matched">|<\/span>/g, "");

describe("browsing corpus models", { skip: corpusSkip }, () => {
  for (const file of corpusFiles) {
    test(file, () => {
      const { store } = decodeAll(convert(file));
      const { nodes, diagramNodes } = buildTree(store, 0);

      // Packages reachable from the root, each once, with diagrams and counts below it.
      const reach: Package[] = [];
      const walk = (p: Package) => {
        if (reach.includes(p)) return;
        reach.push(p);
        for (const c of p.children) {
          const cp = store.package(c);
          if (cp) walk(cp);
        }
      };
      if (store.root) walk(store.root);
      const isPackage = (n: TreeNode) => (!n.action || n.action.kind === "model") && !n.count;
      const pkgNodes = nodes.filter(isPackage);
      // The root is labelled with its code as well.
      const label = (p: Package) => (p === store.root ? rootLabel(p) : p.name);
      assert.deepEqual(pkgNodes.map((n) => n.label).sort(), reach.map(label).sort());
      for (const p of reach) {
        for (const d of p.diagrams) assert.equal(nodes[diagramNodes.get(d.id)!].label, d.name, `diagram ${d.name}`);
        const me = nodes.find((n) => isPackage(n) && n.label === label(p))!;
        const counts = nodes.filter((n) => n.pid === me.id && n.count).map((n) => [PACKAGE_COUNTS[n.count!.category], n.count!.n]);
        const want = PACKAGE_COUNTS.map((k, i) => [k, p.f[4 + i]]).filter(([, n]) => typeof n === "number" && n > 0);
        assert.deepEqual(counts, want, `counts of ${p.name}`);
        // Each count lists as many objects as it says.
        for (const [k, n] of want) {
          const listed = packageMembers(store, p.id, PACKAGE_COUNTS.indexOf(k as (typeof PACKAGE_COUNTS)[number]));
          assert.equal(listed.length, n, `${k} of ${p.name}`);
        }
      }

      // Search rows of every entity and table, keyed by the start of its code.
      for (const o of store.objects.values()) {
        if (o.kind !== "entity" && o.kind !== "table") continue;
        const obj = o as Entity | Table;
        const key = toPlain(obj.code).slice(0, 2);
        const row = resultRow(store, obj, key);
        assert.equal(strip(row.code), obj.code);
        assert.equal(strip(row.name), obj.name);
        if (key !== "") assert.ok(row.code.startsWith('<span class="matched">'), row.code);
        const members = obj.kind === "entity" ? obj.attributes : obj.columns;
        for (const text of strip(row.attrCodes).split("<br>").filter((t) => t !== "")) {
          assert.ok(members.some((m) => m.code === text), `member ${text}`);
        }
      }
    });
  }
});
