// The export script (ex.js), loaded on first use: diagrams as SVG and PNG,
// the print view, and the data dictionary files.
import { SYM, type AnySymbol, type DiagramContent } from "../diagram/types";
import { toPlain } from "../shared/escape";
import type { Labels } from "../shared/lang";
import { fits, pixelSize, largestScale, selectionArea, selectionSymbols, wholeArea, type Region } from "./area";
import { buildDictionary } from "./dictionary";
import { dictionaryCsv, dictionaryHtml, dictionaryMarkdown } from "./dictwrite";
import { download, fileName, versionLabel } from "./files";
import { announceExport, type Area, type DictionaryFormat, type ExportAction, type ExportApi, type ExportHost } from "./host";
import { PngDialog } from "./pngdialog";
import { PrintView } from "./print";
import { SvgContext } from "./svg";

const NOTHING: Labels = ["The diagram has nothing to export.", "图中没有可导出的内容。"];
const DICTIONARY_FILE: Labels = ["dictionary", "数据字典"];
const PNG_FAILED: Labels = ["The browser could not make the picture; try a smaller scale.", "浏览器无法生成图片，请尝试较小的比例。"];

/** The kind of a symbol, by its field type, as the SVG's groups name it. */
const KIND_OF_TYPE: { [type: number]: string } = {
  [SYM.entity]: "entity",
  [SYM.package]: "package",
  [SYM.relationship]: "relationship",
  [SYM.trace]: "trace",
  [SYM.inheritanceRoot]: "inheritance-root",
  [SYM.inheritanceLink]: "inheritance-link",
  [SYM.inheritance]: "inheritance",
  [SYM.procedure]: "procedure",
  [SYM.view]: "view",
  [SYM.table]: "table",
  [SYM.reference]: "reference",
  [SYM.viewReference]: "view-reference",
  [SYM.diagram]: "diagram",
};

export interface PngOptions {
  region: Region;
  /** Device pixels per diagram unit. */
  scale: number;
  transparent: boolean;
}

export class Exporter implements ExportApi {
  private readonly measurer = document.createElement("canvas").getContext("2d");
  private readonly urls = new Map<CanvasImageSource, string | undefined>();
  private version?: Promise<string>;
  private png?: PngDialog;
  private print?: PrintView;

  constructor(readonly host: ExportHost) {}

  private lang() {
    return this.host.page.state.lang;
  }

  async run(a: ExportAction): Promise<void> {
    const c = this.host.view.shown;
    if (a.kind === "dictionary") return this.downloadDictionary(a.format, a.packageId);
    if (!c) return;
    if (!wholeArea(c)) return this.host.page.msgbox.show(NOTHING[this.lang()]);
    if (a.kind === "svg") {
      download(await this.fileName(c, "svg"), this.svg(c), "image/svg+xml");
    } else if (a.kind === "png") {
      this.png ??= new PngDialog(this);
      this.png.open(c);
    } else {
      this.print ??= new PrintView(this);
      await this.print.open(c);
    }
  }

  /** model_version_diagram.ext */
  async fileName(c: DiagramContent | undefined, ext: string, packageName?: string): Promise<string> {
    const root = this.host.store.root;
    return fileName([root ? toPlain(root.name) : "", await this.shownVersion(), c ? toPlain(c.diagram.name) : (packageName ?? "")], ext);
  }

  /** The version shown, asked for once; an answer without one is asked for again next time. */
  private async shownVersion(): Promise<string> {
    this.version ??= versionLabel(this.host.page);
    const v = await this.version;
    if (v === "") this.version = undefined;
    return v;
  }

  /** The header of the print view: model, version, diagram. */
  async titles(c: DiagramContent): Promise<string[]> {
    const root = this.host.store.root;
    return [root ? toPlain(root.name) : "", await this.shownVersion(), toPlain(c.diagram.name)];
  }

  // --- SVG ---

  private measure(font: string, text: string): number {
    const m = this.measurer;
    if (!m) return text.length * 6;
    if (m.font !== font) m.font = font;
    return m.measureText(text).width;
  }

  /** A picture as a data: address, so that the SVG file needs nothing beside it. */
  private imageUrl(img: CanvasImageSource): string | undefined {
    if (this.urls.has(img)) return this.urls.get(img);
    let url: string | undefined;
    try {
      if (img instanceof HTMLCanvasElement) url = img.toDataURL("image/png");
      else if (img instanceof HTMLImageElement && img.complete && img.naturalWidth > 0) {
        const c = document.createElement("canvas");
        c.width = img.naturalWidth;
        c.height = img.naturalHeight;
        c.getContext("2d")?.drawImage(img, 0, 0);
        url = c.toDataURL("image/png");
      }
    } catch {
      url = undefined;
    }
    this.urls.set(img, url);
    return url;
  }

  private groupOf(s: AnySymbol): Record<string, string | number> {
    const kind = s.kind === "object" || s.kind === "link" ? (KIND_OF_TYPE[s.type] ?? "symbol") : "free";
    const a: Record<string, string | number> = { "data-kind": kind, "data-id": s.id };
    if (s.kind === "object" || s.kind === "link") {
      const o = this.host.store.resolve(s.ref);
      const code = o && "code" in o ? toPlain(o.code) : "";
      if (code) a["data-code"] = code;
    }
    return a;
  }

  /** The diagram (or some of its symbols) as an SVG document over an area, at scale 1. */
  svg(c: DiagramContent, area = wholeArea(c)!, only?: ReadonlySet<AnySymbol>, background?: string): string {
    const ctx = new SvgContext(area.w, area.h, { measure: (f, t) => this.measure(f, t), imageUrl: (i) => this.imageUrl(i) });
    this.host.render(ctx, c, area, 1, {
      only,
      around: (s, begin) => (begin ? ctx.beginGroup(this.groupOf(s)) : ctx.endGroup()),
    });
    return ctx.toString(background);
  }

  // --- PNG ---

  /** The area and symbols of a region; no area when it is empty. */
  region(c: DiagramContent, r: Region): { area?: Area; only?: Set<AnySymbol> } {
    if (r === "visible") {
      const v = this.host.view.viewport();
      return { area: { x: v.x, y: v.y, w: Math.ceil(v.w), h: Math.ceil(v.h) } };
    }
    if (r === "selection") {
      const only = selectionSymbols(c);
      return { area: selectionArea(only), only };
    }
    return { area: wholeArea(c) };
  }

  /** The PNG of a region: its blob, or why there is none (the largest scale that fits, when it is too large). */
  async pngBlob(c: DiagramContent, o: PngOptions): Promise<{ blob?: Blob; tooLarge?: number; failed?: boolean; width: number; height: number }> {
    const { area, only } = this.region(c, o.region);
    if (!area) return { failed: true, width: 0, height: 0 };
    const { width, height } = pixelSize(area, o.scale);
    if (!fits(width, height)) return { tooLarge: largestScale(area), width, height };
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext("2d");
    if (!ctx) return { failed: true, width, height };
    if (!o.transparent) {
      ctx.fillStyle = "#ffffff";
      ctx.fillRect(0, 0, width, height);
    }
    this.host.render(ctx, c, area, o.scale, { only });
    const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, "image/png"));
    // Let the memory go at once rather than at the next collection.
    canvas.width = canvas.height = 0;
    return blob ? { blob, width, height } : { failed: true, width, height };
  }

  async downloadPng(c: DiagramContent, o: PngOptions): Promise<number | undefined> {
    const r = await this.pngBlob(c, o);
    if (r.tooLarge !== undefined) return r.tooLarge;
    if (!r.blob) {
      this.host.page.msgbox.show(PNG_FAILED[this.lang()]);
      return undefined;
    }
    download(await this.fileName(c, "png"), r.blob);
    return undefined;
  }

  // --- data dictionary ---

  dictionary(format: DictionaryFormat, packageId?: number): string {
    const lang = this.lang();
    const d = buildDictionary(this.host.store, lang, packageId);
    if (format === "html") return dictionaryHtml(d, lang ? "zh" : "en");
    if (format === "md") return dictionaryMarkdown(d);
    return dictionaryCsv(d);
  }

  private async downloadDictionary(format: DictionaryFormat, packageId?: number): Promise<void> {
    const text = this.dictionary(format, packageId);
    const store = this.host.store;
    const p = packageId !== undefined && packageId !== store.root?.id ? store.package(packageId) : undefined;
    const type = format === "html" ? "text/html;charset=utf-8" : format === "md" ? "text/markdown;charset=utf-8" : "text/csv;charset=utf-8";
    download(await this.fileName(undefined, format, (p ? toPlain(p.name) + "_" : "") + DICTIONARY_FILE[this.lang()]), text, type);
  }
}

announceExport((host) => new Exporter(host));
