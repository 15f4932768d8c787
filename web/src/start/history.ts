// The history dialog: one row per uploaded version, with a download link,
// a link that opens that version, and the choice of two versions to compare.
import { formatAddress } from "../shared/address";
import type { PageBus } from "../shared/events";
import { el } from "../shared/dom";
import { query } from "../shared/http";
import type { Labels, LangIndex } from "../shared/lang";
import { Dialog } from "../shared/widget";

export interface HistoryRecord {
  seq: number;
  user?: string;
  version?: string;
  filename?: string;
  state?: number;
  time?: string;
}

const HEADER: Labels<string[]> = [
  ["No", "User", "Version", "Local File Name", "State", "Date", "", "From", "To"],
  ["序号", "用户", "版本", "本地文件名", "状态", "时间", "", "从", "到"],
];
const STATES: Labels<{ readonly [s: number]: string }> = [
  { 1: "Converted", 2: "Failed" },
  { 1: "处理成功", 2: "处理失败" },
];
const OPEN: Labels = ["Open", "打开"];
const COMPARE: Labels = ["Compare", "比较"];
const COMPARE_HINT: Labels = [
  "Pick the version to compare from and the one to compare to.",
  "选择比较的起始版本和目标版本。",
];
const CONVERTED = 1;

/** User names are stored form-encoded: "+" stands for a space. */
export function decodeUserName(s: string | undefined): string {
  if (!s) return "";
  try {
    return decodeURIComponent(s.replace(/\+/g, " "));
  } catch {
    return s;
  }
}

/** What the dialog shows of the open model, to start its choice from. */
export interface Shown {
  version: number;
  comparedWith: number;
}

/**
 * The two versions compared by default: what is compared now, else the
 * newest version that converted and the one before it.
 */
export function defaultPair(records: HistoryRecord[], shown?: Shown): [from: number, to: number] | undefined {
  const seqs = records.filter((r) => r.state === CONVERTED).map((r) => r.seq);
  if (seqs.length < 2) return undefined;
  if (shown?.comparedWith && seqs.includes(shown.comparedWith)) {
    const to = shown.version && seqs.includes(shown.version) ? shown.version : seqs[seqs.length - 1];
    return [shown.comparedWith, to];
  }
  return [seqs[seqs.length - 2], seqs[seqs.length - 1]];
}

/**
 * The address that shows a version, alone or compared with another; the
 * newest version that converted is the model's own, named without a version.
 */
export function versionAddress(modelId: number, records: HistoryRecord[], to: number, from?: number): string {
  const converted = records.filter((r) => r.state === CONVERTED);
  const newest = converted[converted.length - 1]?.seq;
  return formatAddress({ model: modelId, version: to === newest ? undefined : to, compare: from });
}

export class HistoryDialog extends Dialog {
  private readonly table: HTMLTableElement;
  private readonly head: HTMLTableCellElement[];
  private readonly compareButton: HTMLButtonElement;
  private readonly hint: HTMLSpanElement;
  private readonly openLinks: HTMLAnchorElement[] = [];
  private picked: { from?: number; to?: number } = {};

  /** go: shows an address of the model (a version, a comparison) in the page. */
  constructor(
    bus: PageBus,
    lang: () => LangIndex,
    private readonly go: (fragment: string) => void,
  ) {
    super(bus, { title: ["History", "历史"], escButton: true, lang });
    this.head = HEADER[0].map(() => el("th"));
    this.table = el("table", { className: "hist" }, el("tr", {}, ...this.head));
    this.compareButton = el("button", { className: "cmpbtn", type: "button", disabled: true });
    this.hint = el("span", { className: "cmphint" });
    this.body.append(this.table, el("p", { className: "cmprow" }, this.compareButton, " ", this.hint));
    this.relabel();
  }

  relabel(): void {
    super.relabel();
    const lang = this.options.lang();
    const labels = HEADER[lang];
    this.head?.forEach((th, i) => (th.textContent = labels[i]));
    this.openLinks?.forEach((a) => (a.textContent = OPEN[lang]));
    if (this.compareButton) this.compareButton.textContent = COMPARE[lang];
    if (this.hint) this.hint.textContent = COMPARE_HINT[lang];
    this.stateCells?.forEach(([cell, state]) => (cell.textContent = STATES[lang][state] ?? ""));
  }

  /** The state cells of the rows shown, with their state, for a switch of language. */
  private readonly stateCells: [HTMLTableCellElement, number][] = [];

  /** Fills the rows, reusing those of the last showing and dropping the surplus. */
  fill(modelId: number, records: HistoryRecord[], shown?: Shown): void {
    const lang = this.options.lang();
    const rows = this.table.rows;
    const pair = defaultPair(records, shown);
    this.picked = pair ? { from: pair[0], to: pair[1] } : {};
    this.openLinks.length = 0;
    this.stateCells.length = 0;
    records.forEach((r, i) => {
      const row = rows[i + 1] ?? this.table.insertRow();
      while (row.cells.length < 9) row.insertCell();
      const c = row.cells;
      c[0].textContent = String(r.seq ?? "");
      c[1].textContent = decodeUserName(r.user);
      c[2].textContent = r.version ?? "";
      const href = "/upload?" + query({ fileid: modelId, verseq: r.seq });
      c[3].replaceChildren(el("a", { href, target: "_blank", rel: "noopener", text: r.filename ?? "" }));
      c[4].textContent = STATES[lang][r.state ?? 0] ?? "";
      this.stateCells.push([c[4], r.state ?? 0]);
      c[5].textContent = r.time ?? "";
      if (r.state !== CONVERTED) {
        for (const k of [6, 7, 8]) c[k].replaceChildren();
        return;
      }
      // A real link, so that it also opens in a new tab.
      const fragment = versionAddress(modelId, records, r.seq);
      const open = el("a", {
        href: fragment,
        className: "histopen",
        text: OPEN[lang],
        onclick: (e: Event) => {
          const m = e as MouseEvent;
          if (m.ctrlKey || m.metaKey || m.shiftKey || m.button !== 0) return;
          e.preventDefault();
          this.hide();
          this.go(fragment);
        },
      });
      this.openLinks.push(open);
      c[6].replaceChildren(open);
      for (const [k, end] of [[7, "from"], [8, "to"]] as const) {
        const radio = el("input", { type: "radio", name: "hist" + end, value: String(r.seq) });
        radio.checked = this.picked[end] === r.seq;
        radio.addEventListener("change", () => {
          this.picked[end] = r.seq;
          this.updateButton();
        });
        c[k].replaceChildren(radio);
      }
    });
    while (rows.length > records.length + 1) this.table.deleteRow(rows.length - 1);
    this.compareButton.onclick = () => {
      const { from, to } = this.picked;
      if (from === undefined || to === undefined || from === to) return;
      this.hide();
      this.go(versionAddress(modelId, records, to, from));
    };
    this.updateButton();
  }

  private updateButton(): void {
    const { from, to } = this.picked;
    this.compareButton.disabled = from === undefined || to === undefined || from === to;
  }
}
