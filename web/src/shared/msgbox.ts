// The page's one message box. While shown it claims every key and does not
// close on ESC. Texts are shown as text: they may carry server messages.
import type { Subscription } from "./bus";
import type { PageBus, PageEvents } from "./events";
import { el } from "./dom";
import type { Labels, LangIndex } from "./lang";

const OK: Labels = ["OK", "确定"];

export class MessageBox {
  readonly element: HTMLDivElement;
  private readonly textEl: HTMLDivElement;
  private readonly ok: HTMLButtonElement;
  /** A second button beside OK, for a message that offers what to do about it. */
  private readonly other: HTMLButtonElement;
  private action?: () => void;
  private otherAction?: () => void;
  private keySub?: Subscription<PageEvents>;

  constructor(
    private readonly bus: PageBus,
    private readonly parent: HTMLElement,
    private readonly lang: () => LangIndex = () => 0,
  ) {
    this.textEl = el("div", { className: "msgtext" });
    this.ok = el("button", { className: "msgok", type: "button", onclick: () => this.confirm() });
    this.other = el("button", { className: "msgok msgother", type: "button", onclick: () => this.confirm(this.otherAction) });
    this.element = el("div", { id: "msgbox", className: "msgbox" }, this.textEl, this.ok, this.other);
    this.relabel();
    bus.on("setlang", () => this.relabel());
  }

  private relabel(): void {
    this.ok.textContent = OK[this.lang()];
  }

  get shown(): boolean {
    return this.element.isConnected;
  }

  get text(): string {
    return this.textEl.textContent ?? "";
  }

  show(text: string, action?: () => void, withButton = true, other?: { label: string; action: () => void }): void {
    this.textEl.textContent = text;
    this.action = action;
    this.ok.style.display = withButton ? "" : "none";
    this.otherAction = other?.action;
    this.other.textContent = other?.label ?? "";
    this.other.style.display = other ? "" : "none";
    if (!this.shown) this.parent.append(this.element);
    if (this.keySub) this.bus.off(this.keySub);
    this.keySub = this.bus.on("keyup", () => true);
    if (withButton) this.ok.focus();
  }

  hide(): void {
    this.element.remove();
    if (this.keySub) this.bus.off(this.keySub);
    this.keySub = undefined;
  }

  private confirm(act = this.action): void {
    this.hide();
    act?.();
  }
}
