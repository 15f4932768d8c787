// The model view: the top bar with the loading picture, the close and
// history items, the left panel for the model tree, the right panel for
// the diagrams, and the notice that an older version is shown.
import { formatAddress, writeEntry } from "../shared/address";
import { el } from "../shared/dom";
import { query } from "../shared/http";
import type { Labels, LangIndex } from "../shared/lang";
import { IMAGE_DIR, type PageContext } from "../shared/page";
import { Widget } from "../shared/widget";

const CLOSE: Labels = ["Close", "关闭"];
const HISTORY: Labels = ["History", "历史"];
const NEWEST: Labels = ["Open the newest version", "打开最新版本"];

/** What the notice tells of the upload shown. */
export interface UploadRecord {
  seq: number;
  version?: string;
  time?: string;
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

  constructor(private readonly page: PageContext) {
    const state = page.state;
    const loadingImg = el("img", { className: "load", src: IMAGE_DIR + "loading.gif", alt: "", style: "display:none" });
    const closeItem = el("span", { className: "menuitem2", onclick: () => page.toList() });
    const historyItem = el("span", {
      className: "menuitem3",
      onclick: () => page.bus.post("showhistory", state.currentModel),
    });
    const top = el("div", { id: "topc" }, loadingImg, closeItem, historyItem);
    const left = el("div", { id: "leftc" });
    const right = el("div", { id: "rightc" });
    const noticeText = el("span");
    const newestLink = el("a", { href: "#" });
    const notice = el("div", { id: "oldver", style: "display:none" }, noticeText, " ", newestLink);
    super(page.bus, [el("div", { id: "modelview", style: "left:0;top:0;right:0;bottom:0" }, top, left, right, notice)]);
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
      if (state.version) this.showNotice(id);
      bus.post("load", id, verseq);
      return true;
    });
    this.relabel();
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
    void this.page.server.getJson<UploadRecord[]>("/g?" + query({ dealseq: -1, fileid: id }), (list) => {
      this.record = Array.isArray(list) ? list.find((r) => r.seq === this.page.state.version) : undefined;
      this.relabel();
    });
  }

  relabel(): void {
    const lang = this.page.state.lang;
    this.closeItem.textContent = CLOSE[lang];
    this.historyItem.textContent = HISTORY[lang];
    this.newestLink.textContent = NEWEST[lang];
    if (this.page.state.version) this.noticeText.textContent = olderVersionText(lang, this.page.state.version, this.record);
  }
}
