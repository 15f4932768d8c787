// The model tree of the left panel, rebuilt after every package block;
// "sdgmt" reveals a diagram's node before the diagram is shown.
import type { ViewContext } from "../dialogs/context";
import { buildTree, type TreeAction } from "./build";
import { addTreeStyle } from "./style";
import { TreeView } from "./view";

export class ModelTree {
  readonly view: TreeView;

  constructor(
    private readonly ctx: ViewContext,
    panel: HTMLElement,
  ) {
    addTreeStyle(document);
    const bus = ctx.page.bus;
    this.view = new TreeView(panel, (a) => this.run(a));
    bus.on("stree", () => this.rebuild());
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
    const data = buildTree(store, this.ctx.page.state.lang);
    store.diagramNodes.clear();
    for (const [d, n] of data.diagramNodes) store.diagramNodes.set(d, n);
    this.view.render(data);
  }

  private run(a: TreeAction): void {
    if (a.kind === "diagram") {
      // The diagram view provides showDiagram; before it exists the bus carries the request.
      if (typeof window.showDiagram === "function") window.showDiagram(a.diagramId);
      else this.ctx.page.bus.post("showDiagram", a.diagramId);
    } else if (typeof window.showlist === "function") window.showlist(a.list, a.packageId);
  }
}
