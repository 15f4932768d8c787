// The search area of the top bar, shown from the first diagram on, and the
// keys the top bar takes when no dialog claims them: Enter in the input
// searches, F empties and focuses the input, Shift+F repeats the last search.
import type { ViewContext } from "../dialogs/context";
import { SearchDialog } from "./dialog";
import { NOT_LOADED, PLACEHOLDER, PLACEHOLDER_EMPTY } from "./labels";

const KEY_ENTER = 13;
const KEY_F = 70;

export class SearchBar {
  readonly area: HTMLDivElement;
  readonly input: HTMLInputElement;

  constructor(
    private readonly ctx: ViewContext,
    topBar: HTMLElement,
    readonly dialog: SearchDialog,
  ) {
    this.input = document.createElement("input");
    this.input.type = "text";
    this.input.placeholder = PLACEHOLDER;
    this.input.autocomplete = "off";
    this.area = document.createElement("div");
    this.area.id = "topmenu";
    this.area.style.display = "none";
    this.area.append(this.input);
    topBar.append(this.area);
    const bus = ctx.page.bus;
    bus.on("sdgm", () => void (this.area.style.display = ""));
    // Subscribed before any dialog is shown, so every shown dialog takes keys first.
    bus.on("keyup", (e: KeyboardEvent) => this.onKey(e));
  }

  get visible(): boolean {
    return this.area.style.display !== "none" && this.area.isConnected;
  }

  private onKey(e: KeyboardEvent): boolean {
    if (!this.ctx.page.state.modelOpen || !this.visible) return false;
    if (document.activeElement === this.input) {
      if (e.keyCode !== KEY_ENTER) return false;
      this.enter();
      return true;
    }
    if (e.keyCode !== KEY_F || e.ctrlKey || e.altKey || e.metaKey) return false;
    if (e.shiftKey) {
      const last = this.dialog.lastKeyword;
      if (last !== undefined) this.dialog.open(last);
      else this.input.focus();
    } else {
      this.input.value = "";
      this.input.focus();
    }
    return true;
  }

  private enter(): void {
    const page = this.ctx.page;
    if (page.state.loading) {
      page.msgbox.show(NOT_LOADED);
      return;
    }
    if (this.input.value === "") {
      const last = this.dialog.lastKeyword;
      if (last === undefined) {
        this.input.placeholder = PLACEHOLDER_EMPTY;
        return;
      }
      this.input.value = last;
    }
    this.input.blur();
    this.dialog.open(this.input.value);
  }
}
