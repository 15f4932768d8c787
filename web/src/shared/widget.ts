// Widgets and dialogs: shown inside a parent, optionally taking keys
// (through the "keyup" event, newest widget first), hidden again.
import type { Subscription } from "./bus";
import type { PageBus, PageEvents } from "./events";
import { el } from "./dom";
import type { Labels, LangIndex } from "./lang";

export class Widget {
  private keySub?: Subscription<PageEvents>;
  shown = false;

  constructor(
    protected readonly bus: PageBus,
    readonly elements: HTMLElement[],
  ) {}

  show(parent: HTMLElement, takeKeys = false): void {
    for (const e of this.elements) parent.append(e);
    this.shown = true;
    if (takeKeys && !this.keySub) this.keySub = this.bus.on("keyup", (e: KeyboardEvent) => this.onKey(e));
  }

  hide(): void {
    for (const e of this.elements) e.remove();
    this.shown = false;
    if (this.keySub) this.bus.off(this.keySub);
    this.keySub = undefined;
  }

  /** ESC closes; every key is claimed while the widget is shown. */
  onKey(e: KeyboardEvent): boolean {
    if (e.keyCode === 27) this.hide();
    return true;
  }
}

export interface DialogOptions {
  title: Labels;
  /** An "ESC" button in the header that closes the dialog. */
  escButton?: boolean;
  lang: () => LangIndex;
}

/** A transparent full-window layer and the dialog box with header, title and body. */
export class Dialog extends Widget {
  readonly screen: HTMLDivElement;
  readonly box: HTMLDivElement;
  readonly titleEl: HTMLDivElement;
  readonly body: HTMLDivElement;

  constructor(
    bus: PageBus,
    protected readonly options: DialogOptions,
  ) {
    const screen = el("div", { className: "wscreen" });
    const titleEl = el("div", { className: "dtitle" });
    const header = el("div", { className: "dheader" }, titleEl);
    const body = el("div", { className: "dbody" });
    const box = el("div", { className: "dialog" }, header, body);
    super(bus, [screen, box]);
    this.screen = screen;
    this.box = box;
    this.titleEl = titleEl;
    this.body = body;
    if (options.escButton) header.append(el("span", { className: "desc", text: "ESC", onclick: () => this.hide() }));
    screen.addEventListener("click", () => this.hide());
    screen.addEventListener("touchend", (e) => {
      e.preventDefault();
      this.hide();
    });
    bus.on("setlang", () => this.relabel());
    this.relabel();
  }

  /** Shows the labels of the current language; dialogs with tables add theirs. */
  relabel(): void {
    this.titleEl.textContent = this.options.title[this.options.lang()];
  }
}
