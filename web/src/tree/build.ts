// The model tree as a flat list of nodes: packages, their diagrams in name
// order, their child packages and one node per non-zero object count.
import { TAG } from "../decode/format";
import { PACKAGE_COUNTS, type Package } from "../decode/records";
import type { ModelStore } from "../decode/store";
import type { LangIndex } from "../shared/lang";
import { TREE_CATEGORIES } from "./labels";

export type TreeAction =
  | { kind: "diagram"; diagramId: number }
  /** 1 tables, 2 entities. */
  | { kind: "list"; list: 1 | 2; packageId: number };

export interface TreeNode {
  /** 0, 1, 2, … in insertion order. */
  id: number;
  /** -1 at the top level. */
  pid: number;
  /** Page mark-up: model names arrive escaped. */
  label: string;
  action?: TreeAction;
  /** For count nodes: the category's position and the count, so a language switch can relabel them. */
  count?: { category: number; n: number };
  open: boolean;
  selected: boolean;
  hasChildren: boolean;
  last: boolean;
}

export interface ModelTreeData {
  nodes: TreeNode[];
  /** Diagram id → node id. */
  diagramNodes: Map<number, number>;
}

export function countLabel(category: number, n: number, lang: LangIndex): string {
  return `${TREE_CATEGORIES[lang][category]}(${n})`;
}

const LIST_OF: { [category: number]: 1 | 2 } = {
  [PACKAGE_COUNTS.indexOf("entityCount")]: 2,
  [PACKAGE_COUNTS.indexOf("tableCount")]: 1,
};

/** Builds the nodes from the root package down; no nodes without a root. */
export function buildTree(store: ModelStore, lang: LangIndex): ModelTreeData {
  const nodes: TreeNode[] = [];
  const diagramNodes = new Map<number, number>();
  const add = (pid: number, label: string, extra: Partial<TreeNode> = {}): number => {
    const id = nodes.length;
    nodes.push({ id, pid, label, open: false, selected: false, hasChildren: false, last: false, ...extra });
    return id;
  };
  // A package named as its own descendant is shown once.
  const seen = new Set<number>();
  const walk = (p: Package, parent: number): void => {
    seen.add(p.id);
    const me = add(parent, p.name);
    for (const d of p.diagrams) diagramNodes.set(d.id, add(me, d.name, { action: { kind: "diagram", diagramId: d.id } }));
    for (const cid of p.children) {
      const c = store.package(cid);
      if (c && !seen.has(c.id)) walk(c, me);
    }
    PACKAGE_COUNTS.forEach((_, i) => {
      const n = p.f[TAG.package.entityCount + i];
      if (typeof n !== "number" || n <= 0) return;
      const list = LIST_OF[i];
      add(me, countLabel(i, n, lang), {
        count: { category: i, n },
        action: list ? { kind: "list", list, packageId: p.id } : undefined,
      });
    });
  };
  if (store.root) walk(store.root, -1);
  computeFlags(nodes);
  return { nodes, diagramNodes };
}

/** has-children: some node names it as parent; last: no later node has the same parent. */
export function computeFlags(nodes: TreeNode[]): void {
  const lastOf = new Map<number, number>();
  for (const n of nodes) n.hasChildren = false;
  for (const n of nodes) {
    lastOf.set(n.pid, n.id);
    if (n.pid >= 0 && nodes[n.pid]) nodes[n.pid].hasChildren = true;
  }
  for (const n of nodes) n.last = lastOf.get(n.pid) === n.id;
}

/** The node's ancestors from its parent up to the top level. */
export function ancestors(nodes: TreeNode[], id: number): TreeNode[] {
  const out: TreeNode[] = [];
  let n = nodes[id];
  while (n && n.pid >= 0 && out.length < nodes.length) {
    n = nodes[n.pid];
    if (n) out.push(n);
  }
  return out;
}

/** The pictures a node's line starts with, before its own icon. */
export function linePictures(nodes: TreeNode[], n: TreeNode): string[] {
  if (n.pid < 0) return [];
  // Ancestor levels below the top: nearest last, so reverse to read left to right.
  const levels = ancestors(nodes, n.id)
    .filter((a) => a.pid >= 0)
    .reverse()
    .map((a) => (a.last ? "empty.gif" : "line.gif"));
  return [...levels, joint(n)];
}

export function joint(n: TreeNode): string {
  if (n.hasChildren) return (n.open ? "minus" : "plus") + (n.last ? "bottom" : "") + ".gif";
  return n.last ? "joinbottom.gif" : "join.gif";
}

export function icon(n: TreeNode): string {
  if (n.pid < 0) return "base.gif";
  if (n.hasChildren) return n.open ? "folderopen.gif" : "folder.gif";
  return "page.gif";
}
