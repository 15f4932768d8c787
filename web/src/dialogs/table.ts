// The table dialog in simple or complete mode. Simple mode shows the
// comment and the columns that say something for this table; complete mode
// adds the properties, all columns, keys, indexes and triggers. The mode is
// kept in local storage; S and C switch it while the dialog is shown.
import {
  dimensionalText,
  generateText,
  keyMembers,
  numberText,
  owner,
  packagePath,
} from "../decode/derived";
import { str } from "../decode/fields";
import type { Table } from "../decode/records";
import { columnValue } from "../decode/valuecode";
import { el } from "../shared/dom";
import { columnWidths } from "./colwidths";
import type { ViewContext } from "./context";
import { codeName, DetailDialog } from "./detail";
import { withDomain } from "./entity";
import type { Grid } from "./grid";
import { COLUMN_COLS, INDEX_COLS, KEY_COLS, TABLE_PROPS, TRIGGER_COLS } from "./labels";
import { fillRelations, REFERENCE_DIRECTION, REFERENCES_HEAD, referencesOf } from "./relations";
import { browserStorage, readComplete, writeComplete, type KeyStore } from "./tablemode";

const TO_COMPLETE = "[<u>C</u>omplete]";
const TO_SIMPLE = "[<u>S</u>imple]";
const KEY_S = 83;
const KEY_C = 67;
const CENTRED = [0, 4, 5, 6];

const yes = (b: boolean) => (b ? "Y" : "");

/** The title's own part: the owner's code and "." when there is an owner, then code(name). */
export function ownedTitle(ownerRec: { code: string } | undefined, obj: { code: string; name: string }): string {
  return (ownerRec ? ownerRec.code + "." : "") + codeName(obj);
}

export class TableDialog extends DetailDialog<Table> {
  private readonly props = this.grid();
  private readonly cols = this.grid();
  private readonly keys = this.grid();
  private readonly indexes = this.grid();
  private readonly triggers = this.grid();
  private readonly references = this.grid();
  private readonly modeItem: HTMLSpanElement;
  private complete: boolean;

  constructor(
    ctx: ViewContext,
    private readonly storage: KeyStore | undefined = browserStorage(),
  ) {
    super(ctx);
    this.complete = readComplete(storage);
    this.modeItem = el("span", { className: "dmode", onclick: () => this.setMode(!this.complete) });
    this.titleEl.parentElement!.append(this.modeItem);
  }

  get isComplete(): boolean {
    return this.complete;
  }

  setMode(complete: boolean): void {
    this.complete = complete;
    writeComplete(this.storage, complete);
    if (this.current) this.fill(this.current);
  }

  onKey(e: KeyboardEvent): boolean {
    if (!e.ctrlKey && !e.altKey && !e.metaKey) {
      if (e.keyCode === KEY_S) {
        this.setMode(false);
        return true;
      }
      if (e.keyCode === KEY_C) {
        this.setMode(true);
        return true;
      }
    }
    return super.onKey(e);
  }

  protected fill(t: Table): void {
    const lang = this.lang;
    const store = this.ctx.store;
    const complete = this.complete;
    // The mode the item switches to.
    this.modeItem.innerHTML = complete ? TO_SIMPLE : TO_COMPLETE;
    this.setTitle(packagePath(store, t), ownedTitle(owner(store, t), t));

    const L = TABLE_PROPS[lang];
    this.props.begin();
    if (complete) {
      const growth = t.f[6];
      this.props.pairs([
        [L[0], str(t.f[2])],
        [L[1], numberText(t)],
        [L[2], typeof growth === "number" && growth !== 0 ? growth + "%" : ""],
        [L[3], dimensionalText(t, lang)],
        [L[4], generateText(t)],
      ]);
    }
    this.props.pairs([[L[5], t.comment]], 9);
    this.props.end();

    this.fillColumns(t);
    this.fillExtras(t, complete);
    fillRelations(this.references, referencesOf(store, t), REFERENCES_HEAD[lang], REFERENCE_DIRECTION[lang], (ev, id) =>
      this.ctx.page.bus.post(ev, id),
    );
  }

  private fillColumns(t: Table): void {
    const lang = this.lang;
    const widths = columnWidths(t.mask, this.complete);
    const g = this.cols.begin();
    const head = g.header(COLUMN_COLS[lang], this.complete ? "attrh" : "trhead", widths);
    const hide = (cells: HTMLTableCellElement[]) =>
      widths.forEach((w, i) => {
        if (w === 0) cells[i].style.display = "none";
      });
    hide(head);
    t.columns.forEach((c, i) => {
      const cells = g.values([
        String(i + 1),
        c.code,
        c.name,
        withDomain(columnValue(c, 5, lang), c.domain),
        yes(c.primaryKey),
        yes(c.foreignKey),
        yes(columnValue(c, 62, lang) !== "null"),
        c.check[lang],
        columnValue(c, 3, lang),
        columnValue(c, 2, lang),
      ]);
      for (const k of CENTRED) cells[k].className = "c";
      hide(cells);
    });
    g.end();
  }

  private fillExtras(t: Table, complete: boolean): void {
    const lang = this.lang;
    const store = this.ctx.store;
    const fillOne = (g: Grid, run: () => void) => {
      g.begin();
      if (complete) run();
      g.end();
      g.table.style.display = complete ? "" : "none";
    };
    fillOne(this.keys, () => {
      this.keys.header(KEY_COLS[lang]);
      for (const k of t.keys) {
        this.keys.values([k.name, k.code, yes(k.primary), keyMembers(k), str(k.f[3]), str(k.f[2])]);
      }
    });
    fillOne(this.indexes, () => {
      this.indexes.header(INDEX_COLS[lang]);
      for (const x of t.indexes) {
        this.indexes.values([x.name, x.code, owner(store, x)?.code ?? "", str(x.f[3]), str(x.f[2])]);
      }
    });
    fillOne(this.triggers, () => {
      this.triggers.header(TRIGGER_COLS[lang]);
      for (const x of t.triggers) {
        this.triggers.values([x.name, x.code, owner(store, x)?.code ?? "", x.text, str(x.f[3]), str(x.f[2])]);
      }
    });
  }
}
