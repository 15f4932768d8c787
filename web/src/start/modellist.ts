// The list of stored models on the start screen: each model's newest
// version, who uploaded it and when, sortable by name or date and filtered
// by a typed text. While any model is being converted the list asks the
// server again by itself, and stops once none is.
import { el } from "../shared/dom";
import type { Labels, LangIndex } from "../shared/lang";
import { decodeUserName } from "./history";

export interface ModelInfo {
  id: number;
  name: string;
  version: string;
  state: number;
  /** Who uploaded the listed version, percent-encoded as stored, and when. */
  user?: string;
  time?: string;
  /** The progress record of a conversion under way, of its first upload or a new version. */
  dealseq?: number;
}

/** The state of a model whose first conversion has not ended. */
export const CONVERTING = 0;

/** A conversion of the model is under way (also one of a new version of a model that can be opened). */
export function isConverting(m: ModelInfo): boolean {
  return (m.dealseq ?? 0) > 0 || m.state === CONVERTING;
}

const HEADER: Labels<readonly string[]> = [
  ["No", "Model name", "Version", "Uploaded by", "Date", "State", "Actions"],
  ["序号", "模型名称", "版本", "上传者", "上传时间", "状态", "更多操作"],
];
const STATES: Labels<{ [state: number]: string }> = [
  { 0: "Unknown", 1: "Ready", 2: "Conversion failed", 3: "Newest version failed" },
  { 0: "未知", 1: "可查看", 2: "处理失败", 3: "最新有问题" },
];
const CONVERTING_TEXT: Labels = ["converting…", "转换中…"];
const ACTIONS: Labels<{ remove: string; update: string; history: string }> = [
  { remove: "Delete", update: "Update", history: "History" },
  { remove: "删除", update: "更新", history: "历史" },
];
const FILTER: Labels = ["Filter by name, version or user", "按名称、版本或上传者筛选"];
const NONE_FOUND: Labels = ["No model matches.", "没有匹配的模型。"];

/** The columns a click on the header sorts by. */
export type SortKey = "name" | "time";
const SORT_COLUMNS: { [column: number]: SortKey } = { 1: "name", 4: "time" };

export function canOpen(state: number): boolean {
  return state === 1 || state === 3;
}

export interface ListActions {
  open(id: number, name: string): void;
  /** A row that cannot be opened was clicked. */
  failed(state: number): void;
  remove(id: number): void;
  update(id: number, name: string, version: string): void;
  history(id: number): void;
}

export interface Sorting {
  key?: SortKey;
  descending: boolean;
}

/**
 * The rows shown, with their 1-based place in the server's order: those
 * whose name, version or uploader holds the filter's text (any case),
 * sorted when asked (names by the browser's collation, dates as the
 * server writes them, which sort as text).
 */
export function visibleRows(list: ModelInfo[], filter: string, sorting: Sorting): { n: number; m: ModelInfo }[] {
  const f = filter.trim().toLowerCase();
  const rows = list
    .map((m, i) => ({ n: i + 1, m }))
    .filter(({ m }) => f === "" || [m.name, m.version, decodeUserName(m.user)].some((t) => (t ?? "").toLowerCase().includes(f)));
  const key = sorting.key;
  if (!key) return rows;
  const sign = sorting.descending ? -1 : 1;
  return rows.sort((a, b) => {
    const c = key === "name" ? (a.m.name ?? "").localeCompare(b.m.name ?? "") : (a.m.time ?? "").localeCompare(b.m.time ?? "");
    return sign * c || a.n - b.n;
  });
}

export interface ModelListOptions {
  container: HTMLElement;
  actions: ListActions;
  lang: () => LangIndex;
  /** Asks the server for the list again; the answer comes back through render. */
  refresh(): void;
  /** Asks for the percentage of a conversion under way, by its progress record. */
  progressOf(id: number, dealseq: number, done: (percent: number) => void): void;
  /** Runs fn after ms milliseconds. */
  delay(ms: number, fn: () => void): void;
  /** Whether the list can be seen (no model is open). */
  shown(): boolean;
}

/**
 * How long the list waits before asking again while a model is converted;
 * after SLOW_AFTER answers without change, longer (a model can stay
 * unconverted when its upload was never stored).
 */
export const REFRESH_MS = 1000;
export const SLOW_REFRESH_MS = 5000;
export const SLOW_AFTER = 30;

export class ModelList {
  private list: ModelInfo[] = [];
  private sorting: Sorting = { descending: false };
  /** Conversion progress this page knows of (its own upload), by model id. */
  private readonly progress = new Map<number, number>();
  private refreshing = false;
  /** The models being converted at the last answer, and how many answers in a row named the same. */
  private converting = "";
  private sameAnswers = 0;
  readonly filter: HTMLInputElement;
  private readonly table: HTMLDivElement;

  constructor(private readonly o: ModelListOptions) {
    this.filter = el("input", { type: "search", className: "modelfilter", oninput: () => this.draw() });
    this.table = el("div", { className: "modeltable" });
    o.container.replaceChildren(this.filter, this.table);
    this.relabel();
  }

  get models(): readonly ModelInfo[] {
    return this.list;
  }

  relabel(): void {
    this.filter.placeholder = FILTER[this.o.lang()];
    this.filter.setAttribute("aria-label", FILTER[this.o.lang()]);
    this.draw();
  }

  render(list: ModelInfo[]): void {
    this.list = Array.isArray(list) ? list : [];
    for (const id of this.progress.keys()) {
      if (!this.list.some((m) => m.id === id && isConverting(m))) this.progress.delete(id);
    }
    this.draw();
    // Whoever uploaded it, a conversion under way shows how far it is.
    for (const m of this.list) if (m.dealseq && m.dealseq > 0) this.o.progressOf(m.id, m.dealseq, (p) => this.setProgress(m.id, p));
    this.watch();
  }

  /** The list's request failed (a restarting server, say): ask again later, as after an answer. */
  retry(): void {
    this.watch();
  }

  /** The progress of a conversion, shown in its row. */
  setProgress(id: number, percent: number): void {
    this.progress.set(id, percent);
    const bar = this.table.querySelector<HTMLElement>(`tr[data-id="${id}"] .rowbar`);
    if (!bar) return;
    bar.classList.remove("waiting");
    (bar.firstElementChild as HTMLElement).style.width = `${Math.max(0, Math.min(100, percent))}%`;
  }

  /** One request at a time, and none once no model is being converted or the list is out of sight. */
  private watch(): void {
    const converting = this.list
      .filter(isConverting)
      .map((m) => m.id)
      .join();
    this.sameAnswers = converting === this.converting ? this.sameAnswers + 1 : 0;
    this.converting = converting;
    if (this.refreshing || converting === "" || !this.o.shown()) return;
    this.refreshing = true;
    this.o.delay(this.sameAnswers < SLOW_AFTER ? REFRESH_MS : SLOW_REFRESH_MS, () => {
      this.refreshing = false;
      if (this.o.shown()) this.o.refresh();
    });
  }

  private sortBy(key: SortKey): void {
    this.sorting = { key, descending: this.sorting.key === key ? !this.sorting.descending : key === "time" };
    this.draw();
  }

  private draw(): void {
    const lang = this.o.lang();
    const act = this.o.actions;
    const heads = HEADER[lang].map((h, i) => {
      const key = SORT_COLUMNS[i];
      if (!key) return el("th", { text: h });
      const mark = this.sorting.key === key ? (this.sorting.descending ? " ▼" : " ▲") : "";
      return el("th", { className: "sortable", text: h + mark, "data-sort": key, onclick: () => this.sortBy(key) });
    });
    const table = el("table", { className: "models" }, el("tr", {}, ...heads));
    const names = ACTIONS[lang];
    const rows = visibleRows(this.list, this.filter.value, this.sorting);
    for (const { n, m } of rows) {
      const openable = canOpen(m.state);
      const click = () => (openable ? act.open(m.id, m.name) : act.failed(m.state));
      const cell = (text: string, className = "cell") => el("td", { className, text, onclick: click });
      const state = cell(STATES[lang][m.state] ?? "");
      if (isConverting(m)) {
        const p = this.progress.get(m.id);
        const bar = el("div", { className: "rowbar" }, el("div", { style: `width:${p ?? 0}%` }));
        if (p === undefined) bar.classList.add("waiting");
        state.append(el("span", { className: "converting", text: " " + CONVERTING_TEXT[lang] }), bar);
      }
      const acts = el("td", { className: "act" }, el("span", { text: names.remove, onclick: () => act.remove(m.id) }));
      if (openable) {
        acts.append(
          "\u00a0\u00a0",
          el("label", { for: "dmfile", text: names.update, onclick: () => act.update(m.id, m.name, m.version ?? "") }),
        );
      }
      acts.append("\u00a0\u00a0", el("span", { text: names.history, onclick: () => act.history(m.id) }));
      const cells = [
        cell(String(n)),
        cell(m.name ?? "", "cell name"),
        cell(m.version ?? ""),
        cell(decodeUserName(m.user)),
        cell(m.time ?? "", "cell time"),
        state,
        acts,
      ];
      table.append(el("tr", { className: "row", "data-id": m.id, "data-state": m.state }, ...cells));
    }
    const empty = this.list.length > 0 && rows.length === 0 ? [el("div", { className: "nonefound", text: NONE_FOUND[lang] })] : [];
    this.table.replaceChildren(table, ...empty);
    this.filter.style.display = this.list.length > 1 ? "" : "none";
  }
}
