// The search area of the top bar, shown from the first diagram on, and the
// keys the top bar takes when no dialog claims them: Enter in the input
// searches, F empties and focuses the input, Shift+F repeats the last search.
// Beside the input, a choice (off at first) adds view SQL, trigger and
// procedure text to what is searched.
import { langOf, type ViewContext } from "../dialogs/context";
import { SearchDialog } from "./dialog";
import { NOT_LOADED, PLACEHOLDER, PLACEHOLDER_EMPTY, SQL_CHOICE, SQL_CHOICE_TIP } from "./labels";

const KEY_ENTER = 13;
const KEY_F = 70;

export class SearchBar {
  readonly area: HTMLDivElement;
  readonly input: HTMLInputElement;
  /** The choice to search SQL and body texts too: a toggle button, so the area's one input stays the text. */
  readonly sqlChoice: HTMLButtonElement;

  constructor(
    private readonly ctx: ViewContext,
    topBar: HTMLElement,
    readonly dialog: SearchDialog,
  ) {
    this.input = document.createElement("input");
    this.input.type = "text";
    this.input.autocomplete = "off";
    this.area = document.createElement("div");
    this.area.id = "topmenu";
    this.area.style.display = "none";
    this.sqlChoice = document.createElement("button");
    this.sqlChoice.type = "button";
    this.sqlChoice.className = "sqlchoice";
    this.sqlChoice.setAttribute("role", "checkbox");
    this.sqlChoice.setAttribute("aria-checked", "false");
    this.sqlChoice.onclick = () => {
      this.withSql = !this.withSql;
      this.input.focus();
    };
    this.area.append(this.sqlChoice, this.input);
    topBar.append(this.area);
    const bus = ctx.page.bus;
    this.relabel();
    bus.on("setlang", () => this.relabel());
    bus.on("sdgm", () => void (this.area.style.display = ""));
    // Subscribed before any dialog is shown, so every shown dialog takes keys first.
    bus.on("keyup", (e: KeyboardEvent) => this.onKey(e));
  }

  get withSql(): boolean {
    return this.sqlChoice.getAttribute("aria-checked") === "true";
  }

  set withSql(on: boolean) {
    this.sqlChoice.setAttribute("aria-checked", String(on));
  }

  private relabel(): void {
    const lang = langOf(this.ctx);
    this.sqlChoice.textContent = SQL_CHOICE[lang];
    this.sqlChoice.title = SQL_CHOICE_TIP[lang];
    this.input.placeholder = (this.askedForKeyword ? PLACEHOLDER_EMPTY : PLACEHOLDER)[lang];
  }

  /** Enter was pressed in the empty input with no keyword to repeat: the placeholder asks for one. */
  private askedForKeyword = false;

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
      if (last !== undefined) this.dialog.open(last, this.withSql);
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
      page.msgbox.show(NOT_LOADED[langOf(this.ctx)]);
      return;
    }
    if (this.input.value === "") {
      const last = this.dialog.lastKeyword;
      if (last === undefined) {
        this.askedForKeyword = true;
        this.relabel();
        return;
      }
      this.input.value = last;
    }
    this.input.blur();
    this.dialog.open(this.input.value, this.withSql);
  }
}
