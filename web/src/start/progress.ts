// The progress dialog of an upload: two rows with a bar each. It takes no
// keys and has no close button.
import type { PageBus } from "../shared/events";
import { el } from "../shared/dom";
import { Widget } from "../shared/widget";
import type { ProgressView } from "./upload";

export class ProgressDialog extends Widget implements ProgressView {
  private readonly bars: HTMLDivElement[];

  constructor(
    bus: PageBus,
    private readonly parent: HTMLElement,
  ) {
    const bars = [el("div", { className: "bar", "data-bar": 0 }), el("div", { className: "bar", "data-bar": 1 })];
    const row = (label: string, bar: HTMLDivElement) =>
      el("div", { className: "uprow" }, el("div", { className: "uplabel", text: label }), el("div", { className: "progress" }, bar));
    super(bus, [
      el("div", { className: "upscreen" }),
      el("div", { id: "upbox", className: "upbox" }, row("Uploaded", bars[0]), row("Readed", bars[1])),
    ]);
    this.bars = bars;
  }

  show(): void {
    if (!this.shown) super.show(this.parent, false);
  }

  setBar(bar: 0 | 1, p: number): void {
    this.bars[bar].style.width = `${Math.max(0, Math.min(100, p))}%`;
    this.bars[bar].dataset.percent = String(p);
  }
}
