// What the tree, the dialogs and the search share: the page and the store.
import type { ModelStore } from "../decode/store";
import type { LangIndex } from "../shared/lang";
import type { PageContext } from "../shared/page";

export interface ViewContext {
  page: PageContext;
  store: ModelStore;
}

export function langOf(ctx: ViewContext): LangIndex {
  return ctx.page.state.lang;
}

/** Closes the dialogs that a jump to a symbol leaves behind. */
export const HIDE_FOR_GOTO = "gotohide" as const;
