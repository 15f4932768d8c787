// The model tree of the left panel, rebuilt after every package block;
// "sdgmt" reveals a diagram's node before the diagram is shown.
import type { ViewContext } from "../dialogs/context";
import { gotoSymbol, openDetail } from "../dialogs/install";
import type { Listed } from "../dialogs/members";
import { allSymbolLinks, linksOf } from "../dialogs/symbols";
import { buildTree, expandCount, type TreeAction } from "./build";
import { addTreeStyle } from "./style";
import { TreeView } from "./view";

/** What the tree's links lead to. */
export interface TreeLinks {
  showDiagram(diagramId: number): void;
  showList(kind: number, packageId: number): void;
}

export class ModelTree {
  readonly view: TreeView;
  /** The diagram shown: its node is revealed again when the tree is built again. */
  private shown?: number;

  constructor(
    private readonly ctx: ViewContext,
    panel: HTMLElement,
    private readonly links: TreeLinks,
  ) {
    addTreeStyle(document);
    const bus = ctx.page.bus;
    this.view = new TreeView(
      panel,
      (a) => this.run(a),
      (nodes, n) => expandCount(ctx.store, nodes, n),
      (packageId, anchor) => bus.post("exportpkg", packageId, anchor),
    );
    bus.on("stree", () => this.rebuild());
    bus.on("sdgm", (diagramId: number) => void (this.shown = diagramId));
    bus.on("sdgmt", (diagramId: number, symbolId?: number) => {
      this.view.reveal(diagramId);
      if (symbolId === undefined) bus.post("sdgm", diagramId);
      else bus.post("sdgm", diagramId, symbolId);
    });
    bus.on("setlang", () => this.view.relabel(ctx.page.state.lang));
  }

  rebuild(): void {
    const store = this.ctx.store;
    if (!store.root) return;
    const data = buildTree(store, this.ctx.page.state.lang, this.ctx.page.state.uploadName);
    this.view.relabel(this.ctx.page.state.lang);
    this.view.render(data);
    if (this.shown !== undefined) this.view.reveal(this.shown);
  }

  private run(a: TreeAction): void {
    if (a.kind === "diagram") this.links.showDiagram(a.diagramId);
    else if (a.kind === "list") this.links.showList(a.list, a.packageId);
    else if (a.kind === "model") this.ctx.page.bus.post("showmodel");
    else if (a.kind === "package") this.ctx.page.bus.post("showpckg", a.packageId);
    else this.showObject(a.obj);
  }

  /** An object's first symbol, or its dialog when no loaded diagram shows it. */
  private showObject(obj: Listed): void {
    const store = this.ctx.store;
    const l = linksOf(store, obj, () => allSymbolLinks(store))[0];
    if (!l) openDetail(this.ctx, obj);
    else gotoSymbol(this.ctx, l.diagramId, l.link ? undefined : l.symbolId);
  }
}
