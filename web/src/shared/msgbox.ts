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
  private action?: () => void;
  private keySub?: Subscription<PageEvents>;

  constructor(
    private readonly bus: PageBus,
    private readonly parent: HTMLElement,
    private readonly lang: () => LangIndex = () => 0,
  ) {
    this.textEl = el("div", { className: "msgtext" });
    this.ok = el("button", { className: "msgok", type: "button", onclick: () => this.confirm() });
    this.element = el("div", { id: "msgbox", className: "msgbox" }, this.textEl, this.ok);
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

  show(text: string, action?: () => void, withButton = true): void {
    this.textEl.textContent = text;
    this.action = action;
    this.ok.style.display = withButton ? "" : "none";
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

  private confirm(): void {
    const act = this.action;
    this.hide();
    act?.();
  }
}
