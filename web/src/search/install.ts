// The search: the top bar's input and the search dialog.
import { gotoSymbol } from "../dialogs/install";
import type { ViewContext } from "../dialogs/context";
import { SearchDialog } from "./dialog";
import { addSearchStyle } from "./style";
import { SearchBar } from "./topbar";

export function installSearch(ctx: ViewContext, topBar: HTMLElement): SearchBar {
  addSearchStyle(document);
  const dialog = new SearchDialog(ctx, (l) => gotoSymbol(ctx, l.diagramId, l.symbolId));
  return new SearchBar(ctx, topBar, dialog);
}
