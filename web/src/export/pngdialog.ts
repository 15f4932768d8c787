// The choices of a PNG export: which part, what size, which background;
// the pixel size shows as the choices change, and a picture too large for
// the browser is refused with the largest scale that fits offered.
import type { DiagramContent } from "../diagram/types";
import { addSheet } from "../dialogs/sheet";
import { el } from "../shared/dom";
import type { Labels } from "../shared/lang";
import { Dialog } from "../shared/widget";
import { fits, largestScale, pixelSize, type Region } from "./area";
import type { Exporter, PngOptions } from "./main";

const T = {
  title: ["Export the diagram as PNG", "将图导出为 PNG"],
  part: ["Part", "范围"],
  all: ["Whole diagram", "整个图"],
  visible: ["Visible part", "可见部分"],
  selection: ["Selection", "选中的符号"],
  size: ["Size", "大小"],
  width: ["Width (px)", "宽度（像素）"],
  background: ["Background", "背景"],
  white: ["White", "白色"],
  transparent: ["Transparent", "透明"],
  export: ["Export", "导出"],
  cancel: ["Cancel", "取消"],
  tooLarge: ["The picture would be larger than the browser can make (%s pixels).", "图片超出浏览器可生成的大小（%s 像素）。"],
  useScale: ["Export at %s×", "以 %s× 导出"],
  working: ["Making the picture…", "正在生成图片…"],
} satisfies Record<string, Labels>;

type SizeChoice = "1" | "2" | "width";

const CSS = `
.exppng .dbody{padding:10px 14px;font-size:14px;color:#222}
.exppng .expset{border:1px solid #ccd;margin:0 0 10px;padding:6px 10px;display:flex;flex-wrap:wrap;gap:4px 16px}
.exppng .expset legend{color:#555;font-size:12px;padding:0 4px}
.exppng .expchoice{white-space:nowrap;cursor:pointer}
.exppng .expwidth{width:80px}
.exppng .dbody div{position:relative}
.exppng .expinfo{margin:4px 0 8px;color:#333}
.exppng .experror{color:#c00}
.exppng .expoffer{margin-bottom:8px;cursor:pointer}
.exppng .expbuttons{display:flex;gap:10px;justify-content:flex-end}
.exppng .expbuttons button{padding:5px 18px;cursor:pointer}
.exppng .expgo{background:#5577ff;color:#fff;border:0}
.exppng .expgo:disabled{background:#aab}`;

export class PngDialog extends Dialog {
  private c?: DiagramContent;
  private region: Region = "all";
  private size: SizeChoice = "1";
  private transparent = false;
  private readonly widthInput: HTMLInputElement;
  private readonly info = el("div", { className: "expinfo" });
  private readonly offer: HTMLButtonElement;
  private readonly go: HTMLButtonElement;
  private readonly cancel: HTMLButtonElement;
  private readonly labels: [HTMLElement, Labels][] = [];
  private readonly selectionRadio: HTMLInputElement;
  private busy = false;

  constructor(private readonly ex: Exporter) {
    const lang = () => ex.host.page.state.lang;
    super(ex.host.page.bus, { title: T.title, lang, escButton: true });
    addSheet(document, "vantorel-export-png", CSS);
    this.box.classList.add("exppng");
    Object.assign(this.box.style, { left: "50%", top: "12%", width: "min(420px, 94%)", height: "auto", transform: "translateX(-50%)" });
    // The body takes its own height below the header, so the box fits its choices.
    Object.assign(this.body.style, { position: "relative", top: "0", marginTop: "35px" });
    const text = (l: Labels, tag: "span" | "legend" = "span") => {
      const e = el(tag);
      this.labels.push([e, l]);
      return e;
    };
    const radio = <V extends string>(name: string, value: V, l: Labels, checked: boolean, set: (v: V) => void) => {
      const r = el("input", { type: "radio", name, value, checked, onchange: () => (set(value), this.update()) });
      return { r, label: el("label", { className: "expchoice" }, r, " ", text(l)) };
    };
    const part = (["all", "visible", "selection"] as const).map((v) => radio("exppart", v, T[v], v === "all", (x) => (this.region = x)));
    this.selectionRadio = part[2].r;
    this.widthInput = el("input", { type: "number", min: 16, step: 1, value: 2000, className: "expwidth", oninput: () => this.update() });
    const sizes = [
      radio("expsize", "1" as SizeChoice, ["1×", "1×"], true, (x) => (this.size = x)),
      radio("expsize", "2" as SizeChoice, ["2×", "2×"], false, (x) => (this.size = x)),
      radio("expsize", "width" as SizeChoice, T.width, false, (x) => (this.size = x)),
    ];
    this.widthInput.addEventListener("focus", () => {
      sizes[2].r.checked = true;
      this.size = "width";
      this.update();
    });
    const bg = [radio("expbg", "white", T.white, true, () => (this.transparent = false)), radio("expbg", "transparent", T.transparent, false, () => (this.transparent = true))];
    this.offer = el("button", { type: "button", className: "expoffer", style: "display:none" });
    this.go = el("button", { type: "button", className: "expgo", onclick: () => void this.export() });
    this.cancel = el("button", { type: "button", onclick: () => this.hide() });
    this.labels.push([this.go, T.export], [this.cancel, T.cancel]);
    const set = (l: Labels, ...kids: HTMLElement[]) => el("fieldset", { className: "expset" }, text(l, "legend"), ...kids);
    this.body.append(
      set(T.part, ...part.map((p) => p.label)),
      set(T.size, sizes[0].label, sizes[1].label, el("span", { className: "expchoice" }, sizes[2].label, " ", this.widthInput)),
      set(T.background, ...bg.map((b) => b.label)),
      this.info,
      this.offer,
      el("div", { className: "expbuttons" }, this.go, this.cancel),
    );
    this.relabel();
  }

  relabel(): void {
    super.relabel();
    const lang = this.options.lang();
    for (const [e, l] of this.labels ?? []) e.textContent = l[lang];
    if (this.c) this.update();
  }

  open(c: DiagramContent): void {
    this.c = c;
    const hasSelection = c.selection.length > 0;
    this.selectionRadio.disabled = !hasSelection;
    if (!hasSelection && this.region === "selection") {
      this.region = "all";
      (this.body.querySelector('input[name=exppart][value=all]') as HTMLInputElement).checked = true;
    }
    if (!this.shown) this.show(this.ex.host.page.root, true);
    this.update();
  }

  choices(): PngOptions | undefined {
    const c = this.c;
    const area = c && this.ex.region(c, this.region).area;
    if (!area) return undefined;
    const w = Math.round(Number(this.widthInput.value));
    const scale = this.size === "width" ? (w > 0 ? w / area.w : 1) : Number(this.size);
    return { region: this.region, scale, transparent: this.transparent };
  }

  /** Pixel size of the choices, and the offer of a smaller scale when too large. */
  private update(): void {
    const lang = this.options.lang();
    const c = this.c;
    const o = this.choices();
    const area = c && this.ex.region(c, this.region).area;
    this.offer.style.display = "none";
    if (!o || !area) {
      this.info.textContent = "";
      this.go.disabled = true;
      return;
    }
    const { width, height } = pixelSize(area, o.scale);
    const ok = fits(width, height);
    this.go.disabled = !ok || this.busy;
    this.info.className = ok ? "expinfo" : "expinfo experror";
    const px = `${width} × ${height}`;
    this.info.textContent = ok ? px + " px" : T.tooLarge[lang].replace("%s", px);
    if (!ok) {
      const k = largestScale(area);
      this.offer.textContent = T.useScale[lang].replace("%s", String(k));
      this.offer.style.display = "";
      this.offer.onclick = () => {
        this.size = "width";
        this.widthInput.value = String(Math.floor(area.w * k));
        (this.body.querySelector('input[name=expsize][value=width]') as HTMLInputElement).checked = true;
        this.update();
      };
    }
  }

  private async export(): Promise<void> {
    const c = this.c;
    const o = this.choices();
    if (!c || !o || this.busy) return;
    this.busy = true;
    this.go.disabled = true;
    this.info.textContent = T.working[this.options.lang()];
    try {
      const tooLarge = await this.ex.downloadPng(c, o);
      if (tooLarge === undefined) this.hide();
    } finally {
      this.busy = false;
      if (this.shown) this.update();
    }
  }
}
