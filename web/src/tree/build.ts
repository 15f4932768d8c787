// The model tree as a flat list of nodes: packages, their diagrams in name
// order, their child packages and one node per non-zero object count. A
// count node is expanded to its single objects only when first opened.
import { describe } from "../dialogs/describe";
import { listOfCategory, type ListKind } from "../dialogs/list";
import { packageCount, packageMembers, type Listed } from "../dialogs/members";
import { PACKAGE_COUNTS, type Package } from "../decode/records";
import type { ModelStore } from "../decode/store";
import { escapeHtml } from "../shared/escape";
import type { LangIndex } from "../shared/lang";
import { TREE_CATEGORIES } from "./labels";

export type TreeAction =
  | { kind: "diagram"; diagramId: number }
  /** A list kind of showlist: 1 tables, 2 entities, 3 to 13 the other counts. */
  | { kind: "list"; list: ListKind; packageId: number }
  /** The model's properties (the root's node). */
  | { kind: "model" }
  /** One object below a count node: its symbol, or its dialog without one. */
  | { kind: "object"; obj: Listed }
  /** A package's properties. */
  | { kind: "package"; packageId: number };

export interface TreeNode {
  /** 0, 1, 2, … in insertion order. */
  id: number;
  /** -1 at the top level. */
  pid: number;
  /** Page mark-up: model names arrive escaped. */
  label: string;
  action?: TreeAction;
  /** A second action, behind a small button after the label: a package's properties. */
  info?: TreeAction;
  /** For count nodes: the category's position and the count, so a language switch can relabel them. */
  count?: { category: number; n: number };
  /** A count node whose objects become nodes when it is first opened; set once they have. */
  lazy?: { packageId: number; category: number; made: boolean };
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

/**
 * The root's label: the model's name as listed (many files keep their tool's
 * default name, such as "PhysicalDataModel_1") and its code, when that says more.
 */
export function rootLabel(root: Package, modelName?: string): string {
  const name = modelName ? escapeHtml(modelName) : root.name;
  const code = root.code;
  return code && code !== name ? `${name} <span class="rootcode">${code}</span>` : name;
}

/** Builds the nodes from the root package down; no nodes without a root. The root is labelled with modelName when given. */
export function buildTree(store: ModelStore, lang: LangIndex, modelName?: string): ModelTreeData {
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
    // The label of a package opens and closes it; its properties are one click away beside it.
    const me =
      parent < 0
        ? add(parent, rootLabel(p, modelName), { action: { kind: "model" } })
        : add(parent, p.name, { info: { kind: "package", packageId: p.id } });
    for (const d of p.diagrams) diagramNodes.set(d.id, add(me, d.name, { action: { kind: "diagram", diagramId: d.id } }));
    for (const cid of p.children) {
      const c = store.package(cid);
      if (c && !seen.has(c.id)) walk(c, me);
    }
    PACKAGE_COUNTS.forEach((_, i) => {
      const n = packageCount(p, i);
      if (n <= 0) return;
      add(me, countLabel(i, n, lang), {
        count: { category: i, n },
        action: { kind: "list", list: listOfCategory(i), packageId: p.id },
        lazy: { packageId: p.id, category: i, made: false },
      });
    });
  };
  if (store.root) walk(store.root, -1);
  computeFlags(nodes);
  return { nodes, diagramNodes };
}

/**
 * The nodes of a count node's objects, appended to nodes with their ids;
 * labelled as the diagrams title them (by name, or by code when the model
 * says so), the other text when one is empty. Nothing when made already.
 */
export function expandCount(store: ModelStore, nodes: TreeNode[], parent: TreeNode): TreeNode[] {
  const lazy = parent.lazy;
  if (!lazy || lazy.made) return [];
  lazy.made = true;
  const out: TreeNode[] = [];
  for (const obj of packageMembers(store, lazy.packageId, lazy.category)) {
    const d = describe(store, obj);
    const label = (store.displayChoice === 1 ? d.code || d.name : d.name || d.code) || String(obj.id);
    const n: TreeNode = {
      id: nodes.length,
      pid: parent.id,
      label,
      action: { kind: "object", obj },
      open: false,
      selected: false,
      hasChildren: false,
      last: false,
    };
    nodes.push(n);
    out.push(n);
  }
  if (out.length > 0) out[out.length - 1].last = true;
  return out;
}

/** has-children: some node names it as parent, or it is a count node not yet opened; last: no later node has the same parent. */
export function computeFlags(nodes: TreeNode[]): void {
  const lastOf = new Map<number, number>();
  for (const n of nodes) n.hasChildren = !!n.lazy;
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
