// The second script: the model view, the paragraph chain and the decoder.
// The diagram view and the model tree plug into the context made here.
import { Decoder, ModelStore } from "../decode";
import type { Labels } from "../shared/lang";
import { offerFunctions, offerHandle, withPage, type PageContext } from "../shared/page";
import { serverText } from "../shared/servertexts";
import { installDiagramView } from "../diagram";
import { installDialogs } from "../dialogs/install";
import { installCompare } from "../compare/install";
import { installSearch } from "../search/install";
import { installExport } from "../export/install";
import { ModelTree } from "../tree/modeltree";
import { ParagraphLoader } from "./loader";
import { ModelView } from "./modelview";
import { Navigator } from "./navigator";

const DAMAGED: Labels = ["Part of the model data could not be read: ", "部分模型数据无法读取："];

function start(ctx: PageContext): void {
  const store = new ModelStore();
  const decoder = new Decoder(store, ctx.bus);
  let reported = 0;
  const report = (detail: string) => {
    console.warn("model data:", detail);
    ctx.msgbox.show(DAMAGED[ctx.state.lang] + detail);
  };
  const view = new ModelView(ctx, (id) => store.diagram(id)?.name);
  const { view: diagrams, showDiagram } = installDiagramView(ctx, store, decoder, view.right);
  const browse = { page: ctx, store };
  const dialogs = installDialogs(browse);
  const tree = new ModelTree(browse, view.left, { showDiagram, showList: dialogs.showList });
  const navigator = new Navigator({
    page: ctx,
    store,
    view: diagrams,
    reveal: (id) => void tree.view.reveal(id),
    opened: dialogs.opened,
    present: dialogs.present,
    hideDetails: dialogs.hideDetails,
    win: window,
  });
  offerFunctions({ showDiagram, showlist: dialogs.showList, goto: dialogs.goto });
  installSearch(browse, view.top);
  const exporter = installExport(ctx, store, diagrams, view.top);
  offerHandle("$model", { store, decoder, diagrams, exporter });
  installCompare(browse, view.top, { navigator, diagrams, present: dialogs.present });
  new ParagraphLoader({
    bus: ctx.bus,
    server: ctx.server,
    state: ctx.state,
    decode: (text) => {
      decoder.decode(text);
      if (decoder.errors.length > reported) {
        // One message per paragraph is enough; the rest of the model is still read.
        report(decoder.errors[reported]);
        reported = decoder.errors.length;
      }
    },
    badStart: (text) => report(JSON.stringify(text.slice(0, 16))),
    refused: (message) => ctx.msgbox.show(serverText(message, ctx.state.lang)),
    delay: (ms, fn) => void setTimeout(fn, ms),
  });
}

withPage(start);
