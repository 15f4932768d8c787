// The search dialog: asks the server for the entities, tables, views and
// procedures whose texts hold a keyword, keeps the answers of the newest ten
// keywords, and shows them grouped by kind with short-key letters, where the
// keyword was found and links to the symbols.
import { escapeHtml } from "../shared/escape";
import { formOf } from "../shared/http";
import type { LangIndex } from "../shared/lang";
import { IMAGE_DIR } from "../shared/page";
import { Dialog } from "../shared/widget";
import { HIDE_FOR_GOTO, langOf, type ViewContext } from "../dialogs/context";
import { Grid, setText } from "../dialogs/grid";
import { fillSymbolLinks } from "../dialogs/list";
import type { SymbolLink } from "../dialogs/symbols";
import { SearchHistory, type SearchEntry } from "./history";
import { foundMarkup } from "./found";
import {
  ENTITY_GROUP,
  FOUND_IN,
  NOT_FOUND,
  PROCEDURE_GROUP,
  SEARCH_ERROR,
  SEARCH_TITLE,
  SEARCHING,
  TABLE_GROUP,
  VIEW_GROUP,
} from "./labels";
import { buildResults, readHits, type Hit, type ResultKind, type ResultRow } from "./results";

const KEY_ESC = 27;
const KEY_A = 65;
const KEY_Z = 90;

const GROUPS = { 1: ENTITY_GROUP, 2: TABLE_GROUP, 3: VIEW_GROUP, 4: PROCEDURE_GROUP } as const;
const OPEN_EVENTS = { 1: "showent", 2: "showtable", 3: "showview", 4: "showproc" } as const;

/** The history's key of a keyword: searched with SQL texts or without, the answers differ. */
function historyKey(k: string, withSql: boolean): string {
  return withSql ? k + "\u0000sql" : k;
}

/** A group's labels with the "found in" column before the diagram links. */
function groupLabels(kind: ResultKind, lang: LangIndex): string[] {
  const labels = [...GROUPS[kind][lang]];
  labels.splice(5, 0, FOUND_IN[lang]);
  return labels;
}

export class SearchDialog extends Dialog {
  private readonly grid = new Grid();
  readonly history = new SearchHistory<ResultRow>();
  /** The keyword shown last and its entry. */
  private shownKey?: string;
  private shownSql = false;
  private shownEntry?: SearchEntry<ResultRow>;

  constructor(
    private readonly ctx: ViewContext,
    private readonly jump: (l: SymbolLink) => void,
  ) {
    super(ctx.page.bus, { title: SEARCH_TITLE, escButton: true, lang: () => langOf(ctx) });
    this.body.append(this.grid.table);
    ctx.page.bus.on(HIDE_FOR_GOTO, () => this.hide());
  }

  /** The keyword searched last, for an empty input and Shift+F. */
  get lastKeyword(): string | undefined {
    return this.shownKey;
  }

  private get pending(): boolean {
    return this.shown && !!this.shownEntry && this.shownEntry.rows === null;
  }

  relabel(): void {
    // The frame relabels once while it is built, before this dialog is set up.
    if (!this.ctx) return;
    const lang = langOf(this.ctx);
    this.titleEl.innerHTML =
      `<span class="sword">${escapeHtml(SEARCH_TITLE[lang])}</span>` +
      escapeHtml(this.shownKey ?? "") +
      (this.shownSql ? ' <span class="swhere">+SQL</span>' : "");
    if (this.shownEntry?.rows) this.render(this.shownEntry.rows);
  }

  /** Searches k; `withSql` adds view SQL, trigger and procedure text to what is searched. */
  open(k: string, withSql = false): void {
    if (k === "" || (k === this.shownKey && withSql === this.shownSql)) {
      // Nothing new: the dialog comes back as it was, if there was one.
      if (this.shownKey !== undefined) this.reveal();
      return;
    }
    this.shownKey = k;
    this.shownSql = withSql;
    const found = this.history.find(historyKey(k, withSql));
    this.shownEntry = found ?? this.history.add(historyKey(k, withSql));
    this.relabel();
    if (!found) {
      this.searching();
      this.request(k, withSql, this.shownEntry);
    }
    this.reveal();
  }

  private reveal(): void {
    if (!this.shown) this.show(this.ctx.page.root, true);
  }

  private async request(k: string, withSql: boolean, entry: SearchEntry<ResultRow>): Promise<void> {
    const { server, state, bus } = this.ctx.page;
    const form = formOf([
      ["fileid", String(state.currentModel)],
      ["key", k.toUpperCase()],
      ["scope", withSql ? "sql" : "all"],
    ]);
    // Every status ends the wait, 403 included, so a search never hangs.
    const r = await server.transport("POST", "/g", form);
    let hits: Hit[] | undefined;
    if (r.status === 200) {
      try {
        hits = readHits(JSON.parse(r.body));
      } catch {
        hits = undefined;
      }
    }
    if (!hits) {
      if (r.status === 403) bus.post("needlogin", 1);
      this.failed(entry, r.status);
      return;
    }
    entry.rows = buildResults(this.ctx.store, hits, k);
    if (this.shownEntry === entry) this.render(entry.rows);
  }

  private failed(entry: SearchEntry<ResultRow>, status: number): void {
    if (this.shownEntry !== entry) return;
    // The same keyword typed again asks again.
    this.shownKey = undefined;
    this.shownEntry = undefined;
    this.ctx.page.msgbox.show(SEARCH_ERROR[langOf(this.ctx)] + status, () => this.hide());
  }

  private searching(): void {
    const g = this.grid.begin();
    const cell = g.row(1, "searching")[0];
    const img = document.createElement("img");
    img.src = IMAGE_DIR + "search.gif";
    img.alt = "";
    cell.append(img);
    g.end();
  }

  private render(rows: ResultRow[]): void {
    const lang = langOf(this.ctx);
    const g = this.grid.begin();
    if (rows.length === 0) {
      const cell = g.row(1, "notfound")[0];
      setText(cell, NOT_FOUND[lang]);
    }
    let kind = 0;
    for (const r of rows) {
      if (r.kind !== kind) {
        kind = r.kind;
        g.header(groupLabels(r.kind, lang), "trhead");
      }
      const found = foundMarkup(r.found, lang);
      const cells = g.values([escapeHtml(r.letter), r.code, r.name, r.attrCodes, r.attrNames, found, ""], "searchbody");
      for (let i = 0; i < 6; i++) {
        cells[i].className = i === 0 ? "pick letter" : i === 5 ? "pick found" : "pick";
        cells[i].onclick = () => this.openRow(r);
      }
      cells[6].className = "linkcell";
      fillSymbolLinks(cells[6], r.links, this.jump);
    }
    g.end();
  }

  private openRow(r: ResultRow): void {
    this.ctx.page.bus.post(OPEN_EVENTS[r.kind], r.id);
  }

  onKey(e: KeyboardEvent): boolean {
    if (this.pending) {
      this.ctx.page.msgbox.show(SEARCHING[langOf(this.ctx)]);
      return true;
    }
    if (e.keyCode === KEY_ESC) {
      this.hide();
      return true;
    }
    if (e.keyCode >= KEY_A && e.keyCode <= KEY_Z && !e.ctrlKey && !e.altKey && !e.metaKey) {
      const letter = String.fromCharCode(e.keyCode);
      const r = this.shownEntry?.rows?.find((x) => x.letter === letter);
      // The short key leads to the object's first symbol; an object without one opens its details.
      if (r && r.links.length > 0) this.jump(r.links[0]);
      else if (r) this.openRow(r);
    }
    return true;
  }
}
