// The diagram view in the model view: reads the diagram records, shows
// diagrams on "sdgm", and gives the page showDiagram.
import type { Decoder, ModelStore } from "../decode";
import type { Labels } from "../shared/lang";
import { IMAGE_DIR, type PageContext } from "../shared/page";
import { addDiagramStyle } from "./css";
import { dropPictures } from "./draw_object";
import { prepareFonts } from "./fonts";
import { installSwipeGuard } from "./guard";
import { loadPictures } from "./images";
import { installInput } from "./input";
import { installKeys } from "./keys";
import { installToolbar } from "./toolbar";
import { isFirefox, isMac } from "./platform";
import { diagramReaders } from "./read";
import { CanvasView } from "./view";

export { CanvasView } from "./view";
export { contentOf } from "./types";
export type { ObjectSymbol, LinkSymbol, FreeRegion, FreeLine, DiagramContent } from "./types";

export const NOT_LOADED: Labels = ["the diagram has not been loaded, please wait a moment", "该图尚未加载，请稍候"];

/** Panel sizes from the window, for Firefox, which does not stretch them by the style sheet. */
function sizePanels(): void {
  const w = window.innerWidth;
  const h = window.innerHeight;
  const set = (sel: string, css: Partial<CSSStyleDeclaration>) => {
    const e = document.querySelector<HTMLElement>(sel);
    if (e) Object.assign(e.style, css);
  };
  // The panels start below the top bar, which the style sheet makes taller on a phone.
  const top = document.querySelector<HTMLElement>("#rightc")?.offsetTop ?? 35;
  set(".dgcanvas", { height: h - top - 21 + "px", width: w - 222 + "px" });
  set("#leftc", { height: h - top - 1 + "px" });
  set("#rightc", { height: h - top - 1 + "px", width: w - 202 + "px" });
  set("#topmenu", { width: w - 202 + "px" });
}

export interface InstalledDiagramView {
  view: CanvasView;
  /** Shows a loaded diagram, or tells the user to wait for it. */
  showDiagram(id: number): void;
}

/** Puts the diagram view into the right panel of the model view. */
export function installDiagramView(page: PageContext, store: ModelStore, decoder: Decoder, right: HTMLElement): InstalledDiagramView {
  addDiagramStyle(document);
  const bus = page.bus;
  const view = new CanvasView(right, {
    store,
    bus,
    lang: () => page.state.lang,
    later: (ms) => void setTimeout(() => view.refresh(), ms),
  });
  installInput(view);
  const toolbar = installToolbar(view, bus, () => page.state.lang);
  installKeys(view, toolbar);
  if (isMac) installSwipeGuard(document);
  loadPictures(IMAGE_DIR, () => {
    dropPictures();
    view.refresh();
  });

  // Which diagram shows first is the page address's choice (model/navigator.ts).
  const readers = diagramReaders(store, (d) => bus.post("dgmloaded", d.id));
  Object.assign(decoder.diagrams, readers);
  // Symbols that arrived before these readers were in place.
  for (const o of store.objects.values()) {
    if (o.kind !== "diagram" || o.pending.length === 0) continue;
    for (const [type, text] of o.pending.splice(0)) readers.symbol(o, type, text);
    if (o.loaded) readers.end(o);
  }

  // A canvas of its own: the layers' pens remember the font they set.
  const scratch = document.createElement("canvas").getContext("2d") ?? undefined;
  bus.on("testf", () => prepareFonts(store, view.ratio, scratch));
  // "sdgmt" is taken by the model tree, which reveals the diagram's node and posts "sdgm".
  bus.on("sdgm", (id: number, symbolId?: number) => {
    view.show(id, symbolId);
    bus.send("viewchange");
  });
  // Symbols carry texts of the page's language: column values, a shortcut's "(Not local)".
  bus.on("setlang", () => view.refresh());
  bus.on("resized", () => {
    if (isFirefox) sizePanels();
    view.resized();
  });

  const showDiagram = (id: number) => {
    const d = store.diagram(id);
    if (d?.loaded) bus.post("sdgm", id);
    else page.msgbox.show(NOT_LOADED[page.state.lang]);
  };
  return { view, showDiagram };
}
