// The print view: the diagram's SVG on pages of A4 or Letter, portrait or
// landscape, scaled to fit one page or spread over as many pages as a
// chosen scale needs, each page headed by the model's name, version,
// diagram name and the date. The browser's print dialog does the rest.
import type { DiagramContent } from "../diagram/types";
import { addSheet } from "../dialogs/sheet";
import { el } from "../shared/dom";
import type { Labels } from "../shared/lang";
import { wholeArea } from "./area";
import type { Area } from "./host";
import type { Exporter } from "./main";

const T = {
  paper: ["Paper", "纸张"],
  portrait: ["Portrait", "纵向"],
  landscape: ["Landscape", "横向"],
  fit: ["Fit to one page", "缩放到一页"],
  spread: ["Spread over pages at", "分页打印，比例"],
  print: ["Print", "打印"],
  close: ["Close", "关闭"],
  pages: ["%s pages", "%s 页"],
} satisfies Record<string, Labels>;

/** Paper sizes in millimetres, portrait. */
export const PAPER = { A4: [210, 297], Letter: [215.9, 279.4] } as const;
export type Paper = keyof typeof PAPER;

/** Page margin and the header's height, in millimetres. */
const MARGIN_MM = 10;
const HEADER_MM = 9;
/** CSS pixels per millimetre (96 per inch). */
const PX_PER_MM = 96 / 25.4;

export interface PageLayout {
  /** Drawing room of one page, in CSS pixels. */
  width: number;
  height: number;
  /** Pages across and down. */
  cols: number;
  rows: number;
  /** CSS pixels per diagram unit. */
  scale: number;
}

/** The pages a diagram area takes: one page scaled to fit (scale 0), or the pages a scale needs. */
export function layoutPages(area: Area, paper: Paper, landscape: boolean, scale: number): PageLayout {
  const [pw, ph] = landscape ? [PAPER[paper][1], PAPER[paper][0]] : PAPER[paper];
  // A little below the room, so that rounding never spills a page.
  const width = Math.floor((pw - 2 * MARGIN_MM) * PX_PER_MM) - 2;
  const height = Math.floor((ph - 2 * MARGIN_MM - HEADER_MM) * PX_PER_MM) - 2;
  if (scale <= 0) return { width, height, cols: 1, rows: 1, scale: Math.min(width / area.w, height / area.h) };
  return { width, height, cols: Math.max(1, Math.ceil((area.w * scale) / width)), rows: Math.max(1, Math.ceil((area.h * scale) / height)), scale };
}

const CSS = `
#expprint{position:fixed;left:0;top:0;right:0;bottom:0;z-index:300;background:#e6e6e6;overflow:auto;color:#222;font-family:Arial,"Microsoft YaHei",sans-serif}
#expprint .expbar{position:sticky;top:0;z-index:1;background:#5577ff;color:#fff;padding:6px 10px;display:flex;flex-wrap:wrap;gap:8px 14px;align-items:center;font-size:13px}
#expprint .expbar button{padding:3px 12px;cursor:pointer}
#expprint .expbar input[type=number]{width:56px}
#expprint div{position:relative}
#expprint .exppages{padding:12px}
#expprint .exppage{background:#fff;margin:0 auto 12px;box-shadow:0 1px 6px rgba(0,0,0,.3);box-sizing:border-box;overflow:hidden}
#expprint .exphdr{display:flex;justify-content:space-between;gap:12px;font-size:11px;border-bottom:1px solid #999;height:${HEADER_MM - 2}mm;margin-bottom:2mm;align-items:flex-end;white-space:nowrap;overflow:hidden}
#expprint .expclip{overflow:hidden}
#expprint .expclip svg{position:absolute;left:0;top:0}
@media print{
  body>*:not(#expprint){display:none!important}
  #expprint{position:static;overflow:visible;background:none}
  #expprint .expbar{display:none}
  #expprint .exppages{padding:0}
  #expprint .exppage{box-shadow:none;margin:0;break-after:page;padding:0!important;width:auto!important;min-height:0!important}
  #expprint .exppage:last-child{break-after:auto}
}`;

export class PrintView {
  readonly root: HTMLDivElement;
  private readonly pages = el("div", { className: "exppages" });
  private readonly pageRule = el("style", { id: "vantorel-export-page" });
  private readonly paper: HTMLSelectElement;
  private readonly orientation: HTMLSelectElement;
  private readonly fit: HTMLInputElement;
  private readonly spread: HTMLInputElement;
  private readonly scale: HTMLInputElement;
  private readonly count = el("span");
  private readonly labels: [HTMLElement, Labels][] = [];
  private svg = "";
  private area?: Area;
  private header: string[] = [];

  constructor(private readonly ex: Exporter) {
    addSheet(document, "vantorel-export-print", CSS);
    const text = (l: Labels) => {
      const e = el("span");
      this.labels.push([e, l]);
      return e;
    };
    const option = (value: string, l: Labels | string) => {
      const o = el("option", { value });
      if (typeof l === "string") o.textContent = l;
      else this.labels.push([o, l]);
      return o;
    };
    const redo = () => this.layout();
    this.paper = el("select", { onchange: redo }, option("A4", "A4"), option("Letter", "Letter"));
    this.orientation = el("select", { onchange: redo }, option("landscape", T.landscape), option("portrait", T.portrait));
    this.fit = el("input", { type: "radio", name: "expfit", checked: true, onchange: redo });
    this.spread = el("input", { type: "radio", name: "expfit", onchange: redo });
    this.scale = el("input", { type: "number", min: 5, max: 400, step: 5, value: 100, oninput: () => ((this.spread.checked = true), redo()) });
    const print = el("button", { type: "button", className: "expdoprint", onclick: () => window.print() });
    const close = el("button", { type: "button", className: "expclose", onclick: () => this.close() });
    this.labels.push([print, T.print], [close, T.close]);
    const bar = el(
      "div",
      { className: "expbar" },
      el("label", {}, text(T.paper), " ", this.paper),
      this.orientation,
      el("label", {}, this.fit, " ", text(T.fit)),
      el("label", {}, this.spread, " ", text(T.spread), " ", this.scale, " %"),
      this.count,
      print,
      close,
    );
    this.root = el("div", { id: "expprint" }, bar, this.pages);
    ex.host.page.bus.on("setlang", () => this.relabel());
    ex.host.page.bus.on("keyup", (e: KeyboardEvent) => {
      if (!this.root.isConnected) return false;
      if (e.key === "Escape") this.close();
      return true;
    });
    this.relabel();
  }

  private relabel(): void {
    const lang = this.ex.host.page.state.lang;
    for (const [e, l] of this.labels) e.textContent = l[lang];
    this.layout();
  }

  async open(c: DiagramContent): Promise<void> {
    const area = wholeArea(c);
    if (!area) return;
    this.area = area;
    this.svg = this.ex.svg(c, area).replace(/^<\?xml[^>]*>\s*/, "");
    const [model, version, diagram] = await this.ex.titles(c);
    this.header = [[model, version].filter((s) => s !== "").join(" · "), diagram, new Date().toISOString().slice(0, 10)];
    document.head.append(this.pageRule);
    document.body.append(this.root);
    this.layout();
  }

  close(): void {
    this.root.remove();
    this.pageRule.remove();
    this.pages.replaceChildren();
  }

  private layout(): void {
    const area = this.area;
    if (!area || !this.root.isConnected) return;
    const paper = this.paper.value as Paper;
    const landscape = this.orientation.value === "landscape";
    const scale = this.spread.checked ? Math.max(0.05, Number(this.scale.value) / 100 || 1) : 0;
    const l = layoutPages(area, paper, landscape, scale);
    const [pw, ph] = landscape ? [PAPER[paper][1], PAPER[paper][0]] : PAPER[paper];
    this.pageRule.textContent = `@page{size:${paper} ${landscape ? "landscape" : "portrait"};margin:${MARGIN_MM}mm}`;
    const n = l.cols * l.rows;
    this.count.textContent = T.pages[this.ex.host.page.state.lang].replace("%s", String(n));
    const frag = document.createDocumentFragment();
    for (let row = 0; row < l.rows; row++) {
      for (let col = 0; col < l.cols; col++) {
        const no = n > 1 ? ` (${row * l.cols + col + 1}/${n})` : "";
        const hdr = el("div", { className: "exphdr", style: `width:${l.width}px` }, ...this.header.map((t, i) => el("span", { text: i === 1 ? t + no : t })));
        const clip = el("div", { className: "expclip", style: `width:${l.width}px;height:${l.height}px` });
        clip.innerHTML = this.svg;
        const svg = clip.firstElementChild as SVGSVGElement | null;
        if (svg) {
          svg.setAttribute("width", String(area.w * l.scale));
          svg.setAttribute("height", String(area.h * l.scale));
          svg.style.left = -col * l.width + "px";
          svg.style.top = -row * l.height + "px";
        }
        // On screen the page shows at its paper size with the margins; on paper @page gives the margins.
        frag.append(el("div", { className: "exppage", style: `width:${pw}mm;min-height:${ph}mm;padding:${MARGIN_MM}mm` }, hdr, clip));
      }
    }
    this.pages.replaceChildren(frag);
  }
}
