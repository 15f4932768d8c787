// The progress dialog of an upload: two rows with a bar each. It takes no
// keys and has no close button.
import type { PageBus } from "../shared/events";
import { el } from "../shared/dom";
import type { Labels, LangIndex } from "../shared/lang";
import { Widget } from "../shared/widget";
import type { ProgressView } from "./upload";

const ROWS: Labels<readonly [string, string]> = [
  ["Uploaded", "Converted"],
  ["已上传", "已转换"],
];

export class ProgressDialog extends Widget implements ProgressView {
  private readonly bars: HTMLDivElement[];
  private readonly labels: HTMLDivElement[];
  private readonly percents = [0, 0];

  constructor(
    bus: PageBus,
    private readonly parent: HTMLElement,
    private readonly lang: () => LangIndex,
  ) {
    const bars = [el("div", { className: "bar", "data-bar": 0 }), el("div", { className: "bar", "data-bar": 1 })];
    const labels = [el("div", { className: "uplabel" }), el("div", { className: "uplabel" })];
    const row = (i: number) => el("div", { className: "uprow" }, labels[i], el("div", { className: "progress" }, bars[i]));
    super(bus, [el("div", { className: "upscreen" }), el("div", { id: "upbox", className: "upbox" }, row(0), row(1))]);
    this.bars = bars;
    this.labels = labels;
    bus.on("setlang", () => this.relabel());
    this.relabel();
  }

  private relabel(): void {
    ROWS[this.lang()].forEach((t, i) => (this.labels[i].textContent = `${t} ${this.percents[i]} %`));
  }

  show(): void {
    if (!this.shown) super.show(this.parent, false);
  }

  setBar(bar: 0 | 1, p: number): void {
    this.bars[bar].style.width = `${Math.max(0, Math.min(100, p))}%`;
    this.bars[bar].dataset.percent = String(p);
    this.percents[bar] = Math.max(0, Math.min(100, Math.round(p)));
    this.relabel();
  }
}
