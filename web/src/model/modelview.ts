// The model view: the top bar with the loading picture and the close item,
// the left panel for the model tree and the right panel for the diagrams.
import { el } from "../shared/dom";
import type { Labels } from "../shared/lang";
import { IMAGE_DIR, type PageContext } from "../shared/page";
import { Widget } from "../shared/widget";

const CLOSE: Labels = ["Close", "关闭"];

export class ModelView extends Widget {
  readonly top: HTMLDivElement;
  readonly left: HTMLDivElement;
  readonly right: HTMLDivElement;
  private readonly loadingImg: HTMLImageElement;
  private readonly closeItem: HTMLSpanElement;

  constructor(private readonly page: PageContext) {
    const loadingImg = el("img", { className: "load", src: IMAGE_DIR + "loading.gif", alt: "", style: "display:none" });
    const closeItem = el("span", { className: "menuitem2", onclick: () => page.toList() });
    const top = el("div", { id: "topc" }, loadingImg, closeItem);
    const left = el("div", { id: "leftc" });
    const right = el("div", { id: "rightc" });
    super(page.bus, [el("div", { id: "modelview", style: "left:0;top:0;right:0;bottom:0" }, top, left, right)]);
    this.top = top;
    this.left = left;
    this.right = right;
    this.loadingImg = loadingImg;
    this.closeItem = closeItem;
    const bus = page.bus;
    bus.on("setlang", () => this.relabel());
    bus.on("bload", () => void (this.loadingImg.style.display = ""));
    bus.on("eload", () => void (this.loadingImg.style.display = "none"));
    // The newest "showfile" subscriber: the model opens here for good.
    bus.on("showfile", (id: number, verseq: number) => {
      page.startScreen.style.display = "none";
      page.msgbox.hide();
      page.state.modelOpen = true;
      if (!this.shown) this.show(page.root);
      bus.post("load", id, verseq);
      return true;
    });
    this.relabel();
  }

  relabel(): void {
    this.closeItem.textContent = CLOSE[this.page.state.lang];
  }
}
