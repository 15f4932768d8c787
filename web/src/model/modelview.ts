// The model view: the top bar with the loading picture, the close and
// history items and what is shown (model, version, diagram), the left
// panel for the model tree, the right panel for the diagrams, and the
// notice that an older version is shown.
import { formatAddress, writeEntry } from "../shared/address";
import { el } from "../shared/dom";
import { toPlain } from "../shared/escape";
import { query } from "../shared/http";
import type { Labels, LangIndex } from "../shared/lang";
import { IMAGE_DIR, type PageContext } from "../shared/page";
import { Widget } from "../shared/widget";
import { TreePanel } from "./panel";

const CLOSE: Labels = ["Close", "关闭"];
const HISTORY: Labels = ["History", "历史"];
const NEWEST: Labels = ["Open the newest version", "打开最新版本"];
const OLDER: Labels = ["older version", "旧版本"];
const OLDER_MARK: Labels = [" (older version)", "（旧版本）"];
const VERSION: Labels = ["version ", "版本 "];

/** What the notice tells of the upload shown. */
export interface UploadRecord {
  seq: number;
  version?: string;
  time?: string;
}

/** What the top bar says is shown: the model's name, its version (and that it is older), the diagram's name. */
export function whereText(lang: LangIndex, model: string, version: string | undefined, older: boolean, diagram: string | undefined): string {
  const parts = [model];
  if (version) parts.push(VERSION[lang] + version + (older ? OLDER_MARK[lang] : ""));
  else if (older) parts.push(OLDER[lang]);
  if (diagram) parts.push(diagram);
  return parts.filter((p) => p !== "").join(" · ");
}

/** The notice's text: which upload is shown, and that it cannot change. */
export function olderVersionText(lang: LangIndex, seq: number, record?: UploadRecord): string {
  const version = record?.version ? " " + record.version : "";
  const time = record?.time ? (lang ? "，" : ", ") + record.time : "";
  return lang
    ? `正在查看旧版本${version}（序号 ${seq}${time}），只读。`
    : `An older version${version} (No ${seq}${time}) is shown, read only.`;
}

export class ModelView extends Widget {
  readonly top: HTMLDivElement;
  readonly left: HTMLDivElement;
  readonly right: HTMLDivElement;
  private readonly loadingImg: HTMLImageElement;
  private readonly closeItem: HTMLSpanElement;
  private readonly historyItem: HTMLSpanElement;
  private readonly notice: HTMLDivElement;
  private readonly noticeText: HTMLSpanElement;
  private readonly newestLink: HTMLAnchorElement;
  private record?: UploadRecord;
  /** The top bar's line of what is shown. */
  private readonly where: HTMLSpanElement;
  /** The upload shown, by its number in the history (the newest when no older one is asked for). */
  private shownSeq = 0;
  private diagramName?: string;
  readonly panel: TreePanel;

  constructor(
    private readonly page: PageContext,
    /** A diagram's name as the model gives it (mark-up), when the model has it. */
    private readonly diagramOf: (diagramId: number) => string | undefined = () => undefined,
  ) {
    const state = page.state;
    const loadingImg = el("img", { className: "load", src: IMAGE_DIR + "loading.gif", alt: "", style: "display:none" });
    const closeItem = el("span", { className: "menuitem2", onclick: () => page.toList() });
    const historyItem = el("span", {
      className: "menuitem3",
      onclick: () => page.bus.post("showhistory", state.currentModel),
    });
    const where = el("span", { id: "whereami" });
    const top = el("div", { id: "topc" }, loadingImg, closeItem, historyItem, where);
    const left = el("div", { id: "leftc" });
    const right = el("div", { id: "rightc" });
    const noticeText = el("span");
    const newestLink = el("a", { href: "#" });
    const notice = el("div", { id: "oldver", style: "display:none" }, noticeText, " ", newestLink);
    const view = el("div", { id: "modelview", style: "left:0;top:0;right:0;bottom:0" }, top, left, right, notice);
    super(page.bus, [view]);
    this.where = where;
    this.panel = new TreePanel({ view, left, lang: () => page.state.lang, resized: () => page.bus.post("resized") });
    this.top = top;
    this.left = left;
    this.right = right;
    this.loadingImg = loadingImg;
    this.closeItem = closeItem;
    this.historyItem = historyItem;
    this.notice = notice;
    this.noticeText = noticeText;
    this.newestLink = newestLink;
    const bus = page.bus;
    bus.on("setlang", () => this.relabel());
    bus.on("bload", () => void (this.loadingImg.style.display = ""));
    bus.on("eload", () => void (this.loadingImg.style.display = "none"));
    // The newest "showfile" subscriber: the model opens here for good.
    bus.on("showfile", (id: number, verseq: number) => {
      page.startScreen.style.display = "none";
      page.msgbox.hide();
      state.modelOpen = true;
      if (!this.shown) this.show(page.root);
      this.shownSeq = state.version || verseq;
      this.readRecord(id);
      if (state.version) this.showNotice(id);
      bus.post("load", id, verseq);
      return true;
    });
    bus.on("sdgm", (diagramId: number) => {
      this.panel.diagramShown();
      const name = this.diagramOf(diagramId);
      if (name === undefined) return;
      this.diagramName = toPlain(name);
      this.relabel();
    });
    this.relabel();
  }

  /** The history tells the version's own number and time. */
  private readRecord(id: number): void {
    void this.page.server.getJson<UploadRecord[]>("/g?" + query({ dealseq: -1, fileid: id }), (list) => {
      this.record = Array.isArray(list) ? list.find((r) => r.seq === this.shownSeq) : undefined;
      this.relabel();
    });
  }

  /** An older version is open: says so, with the way to the newest. */
  private showNotice(id: number): void {
    const newest = formatAddress({ model: id });
    this.newestLink.href = newest;
    this.newestLink.onclick = (e) => {
      e.preventDefault();
      // A new entry, so that Back returns to the older version.
      writeEntry(window, newest, true);
      this.page.reload();
    };
    this.notice.style.display = "";
    this.relabel();
  }

  relabel(): void {
    const lang = this.page.state.lang;
    this.closeItem.textContent = CLOSE[lang];
    this.historyItem.textContent = HISTORY[lang];
    this.newestLink.textContent = NEWEST[lang];
    const state = this.page.state;
    if (state.version) this.noticeText.textContent = olderVersionText(lang, state.version, this.record);
    const text = whereText(lang, state.uploadName, this.record?.version, state.version !== 0, this.diagramName);
    this.where.textContent = text;
    this.where.title = text;
    this.panel?.relabel();
  }
}
