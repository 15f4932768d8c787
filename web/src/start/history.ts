// The history dialog: one row per uploaded version, with a download link.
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
  ["No", "User", "Version", "Local File Name", "State", "Date"],
  ["序号", "用户", "版本", "本地文件名", "状态", "时间"],
];
const STATES: { [s: number]: string } = { 1: "处理成功", 2: "处理失败" };

/** User names are stored form-encoded: "+" stands for a space. */
export function decodeUserName(s: string | undefined): string {
  if (!s) return "";
  try {
    return decodeURIComponent(s.replace(/\+/g, " "));
  } catch {
    return s;
  }
}

export class HistoryDialog extends Dialog {
  private readonly table: HTMLTableElement;
  private readonly head: HTMLTableCellElement[];

  constructor(bus: PageBus, lang: () => LangIndex) {
    super(bus, { title: ["History", "历史"], escButton: true, lang });
    this.head = HEADER[0].map(() => el("th"));
    this.table = el("table", { className: "hist" }, el("tr", {}, ...this.head));
    this.body.append(this.table);
    this.relabel();
  }

  relabel(): void {
    super.relabel();
    const labels = HEADER[this.options.lang()];
    this.head?.forEach((th, i) => (th.textContent = labels[i]));
  }

  /** Fills the rows, reusing those of the last showing and dropping the surplus. */
  fill(modelId: number, records: HistoryRecord[]): void {
    const rows = this.table.rows;
    records.forEach((r, i) => {
      const row = rows[i + 1] ?? this.table.insertRow();
      while (row.cells.length < 6) row.insertCell();
      const c = row.cells;
      c[0].textContent = String(r.seq ?? "");
      c[1].textContent = decodeUserName(r.user);
      c[2].textContent = r.version ?? "";
      const href = "/upload?" + query({ fileid: modelId, verseq: r.seq });
      c[3].replaceChildren(el("a", { href, target: "_blank", rel: "noopener", text: r.filename ?? "" }));
      c[4].textContent = STATES[r.state ?? 0] ?? "";
      c[5].textContent = r.time ?? "";
    });
    while (rows.length > records.length + 1) this.table.deleteRow(rows.length - 1);
  }
}
