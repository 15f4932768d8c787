// Renders the model tree into the left panel: one line per node with its
// pictures and label, then a block with the node's children. Toggling and
// selecting change the pictures and classes in place.
import type { Labels, LangIndex } from "../shared/lang";
import { IMAGE_DIR } from "../shared/page";
import { computeFlags, countLabel, icon, joint, linePictures, ancestors, type ModelTreeData, type TreeAction, type TreeNode } from "./build";

const PROPERTIES: Labels = ["Properties", "属性"];
const EXPORT: Labels = ["Export", "导出"];

interface NodeElements {
  joint?: HTMLImageElement;
  icon: HTMLImageElement;
  link?: HTMLAnchorElement;
  label?: HTMLElement;
  block?: HTMLDivElement;
  info?: HTMLSpanElement;
  exp?: HTMLSpanElement;
}

export class TreeView {
  private data: ModelTreeData = { nodes: [], diagramNodes: new Map() };
  private els: NodeElements[] = [];
  private selected = -1;
  private lang: LangIndex = 0;
  readonly element: HTMLDivElement;

  constructor(
    container: HTMLElement,
    private readonly run: (action: TreeAction) => void,
    /** Appends the nodes of a count node's objects to nodes, when first opened. */
    private readonly expand: (nodes: TreeNode[], n: TreeNode) => TreeNode[] = () => [],
    /** A package's export, from a button beside its properties; none without it. */
    private readonly exportPackage?: (packageId: number, anchor: HTMLElement) => void,
  ) {
    this.element = document.createElement("div");
    this.element.className = "dtree";
    container.append(this.element);
  }

  get nodes(): readonly TreeNode[] {
    return this.data.nodes;
  }

  /** Replaces the previous rendering; nothing stays open or selected. */
  render(data: ModelTreeData): void {
    computeFlags(data.nodes);
    this.data = data;
    this.selected = -1;
    this.els = [];
    const kids = new Map<number, TreeNode[]>();
    for (const n of data.nodes) {
      const list = kids.get(n.pid);
      if (list) list.push(n);
      else kids.set(n.pid, [n]);
    }
    const frag = document.createDocumentFragment();
    const add = (parent: Node, n: TreeNode) => {
      parent.appendChild(this.line(n));
      if (!n.hasChildren) return;
      const block = document.createElement("div");
      block.className = "clip";
      block.style.display = n.open || n.pid < 0 ? "" : "none";
      this.els[n.id].block = block;
      for (const c of kids.get(n.id) ?? []) add(block, c);
      parent.appendChild(block);
    };
    for (const n of kids.get(-1) ?? []) add(frag, n);
    this.element.replaceChildren(frag);
  }

  private img(name: string): HTMLImageElement {
    const i = document.createElement("img");
    i.src = IMAGE_DIR + name;
    i.alt = "";
    return i;
  }

  private line(n: TreeNode): HTMLDivElement {
    const div = document.createElement("div");
    div.className = "dTreeNode";
    const e: NodeElements = { icon: this.img(icon(n)) };
    this.els[n.id] = e;
    if (n.pid >= 0) {
      const pics = linePictures(this.data.nodes, n);
      for (const p of pics.slice(0, -1)) div.append(this.img(p));
      e.joint = this.img(pics[pics.length - 1]);
      if (n.hasChildren) {
        e.joint.style.cursor = "pointer";
        e.joint.onclick = () => this.toggle(n.id);
      }
      div.append(e.joint);
    }
    div.append(e.icon);
    if (n.action || n.hasChildren) {
      const a = document.createElement("a");
      a.href = "#";
      a.className = n.selected ? "nodeSel" : "node";
      a.onclick = (ev) => {
        ev.preventDefault();
        if (n.action) {
          this.select(n.id);
          this.run(n.action);
        } else this.toggle(n.id);
      };
      e.link = a;
      e.label = a;
      this.setLabel(a, n);
      div.append(a);
    } else {
      const s = document.createElement("span");
      e.label = s;
      this.setLabel(s, n);
      div.append(s);
    }
    const info = n.info;
    if (info) {
      // Drawn by the style sheet, so that the node's text stays its label.
      const b = document.createElement("span");
      b.className = "tinfo";
      b.setAttribute("role", "button");
      b.title = PROPERTIES[this.lang];
      b.setAttribute("aria-label", PROPERTIES[this.lang]);
      b.onclick = () => this.run(info);
      e.info = b;
      div.append(b);
      const exp = this.exportPackage;
      if (exp && info.kind === "package") {
        const x = document.createElement("span");
        x.className = "texp";
        x.setAttribute("role", "button");
        x.title = EXPORT[this.lang];
        x.setAttribute("aria-label", EXPORT[this.lang]);
        x.onclick = () => exp(info.packageId, x);
        e.exp = x;
        div.append(x);
      }
    }
    return div;
  }

  /** Count labels are the page's own text; every other label is a model name in mark-up. */
  private setLabel(target: HTMLElement, n: TreeNode): void {
    if (n.count) target.textContent = n.label;
    else target.innerHTML = n.label;
  }

  private update(n: TreeNode): void {
    const e = this.els[n.id];
    if (!e) return;
    if (e.joint) e.joint.src = IMAGE_DIR + joint(n);
    e.icon.src = IMAGE_DIR + icon(n);
    if (e.block) e.block.style.display = n.open || n.pid < 0 ? "" : "none";
  }

  toggle(id: number): void {
    const n = this.data.nodes[id];
    if (!n || !n.hasChildren) return;
    n.open = !n.open;
    if (n.open && n.lazy && !n.lazy.made) this.addChildren(n, this.expand(this.data.nodes, n));
    this.update(n);
  }

  /** Lines of nodes just made below n, into its block. */
  private addChildren(n: TreeNode, kids: TreeNode[]): void {
    const block = this.els[n.id]?.block;
    if (!block) return;
    const frag = document.createDocumentFragment();
    for (const k of kids) frag.append(this.line(k));
    block.append(frag);
  }

  select(id: number): void {
    const old = this.data.nodes[this.selected];
    if (old) {
      old.selected = false;
      const a = this.els[old.id]?.link;
      if (a) a.className = "node";
    }
    const n = this.data.nodes[id];
    this.selected = n ? id : -1;
    if (!n) return;
    n.selected = true;
    const a = this.els[id]?.link;
    if (a) a.className = "nodeSel";
  }

  /** Opens every ancestor below the top level and selects the diagram's node; false without one. */
  reveal(diagramId: number): boolean {
    const id = this.data.diagramNodes.get(diagramId);
    if (id === undefined) return false;
    for (const a of ancestors(this.data.nodes, id)) {
      if (a.pid >= 0 && !a.open) {
        a.open = true;
        this.update(a);
      }
    }
    this.select(id);
    this.els[id]?.link?.scrollIntoView?.({ block: "nearest" });
    return true;
  }

  /** Count nodes follow the language; model names do not change. */
  relabel(lang: LangIndex): void {
    this.lang = lang;
    for (const e of this.els) {
      for (const [b, label] of [[e?.info, PROPERTIES], [e?.exp, EXPORT]] as const) {
        if (!b) continue;
        b.title = label[lang];
        b.setAttribute("aria-label", label[lang]);
      }
    }
    for (const n of this.data.nodes) {
      if (!n.count) continue;
      n.label = countLabel(n.count.category, n.count.n, lang);
      const target = this.els[n.id]?.label;
      if (target) target.textContent = n.label;
    }
  }
}
