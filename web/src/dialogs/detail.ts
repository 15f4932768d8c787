// The frame shared by the detail dialogs: a title made of an optional
// package path (in a sword span) and the object's own text, a body of
// reusable tables, and a fill that runs again when the language changes.
import { escapeHtml } from "../shared/escape";
import type { LangIndex } from "../shared/lang";
import { Dialog } from "../shared/widget";
import { langOf, type ViewContext } from "./context";
import { DETAIL_EVENT } from "./describe";
import { Grid, setMarkup } from "./grid";
import type { Listed } from "./members";

/** code(name), both mark-up. */
export function codeName(o: { code: string; name: string } | undefined): string {
  return o ? `${o.code}(${o.name})` : "";
}

/** Grows with every presenting, so the dialog presented last can be told. */
let presentings = 0;

export abstract class DetailDialog<T> extends Dialog {
  /** The object shown last; filled again on a language switch. */
  current?: T;
  /** When the dialog was presented last, in presentings. */
  presentedAt = 0;

  constructor(protected readonly ctx: ViewContext) {
    super(ctx.page.bus, { title: ["", ""], escButton: true, lang: () => langOf(ctx) });
  }

  protected get lang(): LangIndex {
    return langOf(this.ctx);
  }

  /** A table appended to the body. */
  protected grid(): Grid {
    const g = new Grid();
    this.body.append(g.table);
    return g;
  }

  /**
   * Puts into the cell a link (mark-up text) that opens the object's own
   * dialog; the plain text when there is no object or no dialog of its kind.
   */
  protected objectLink(cell: HTMLElement, obj: Listed | undefined, markup: string): void {
    const event = obj && DETAIL_EVENT[obj.kind];
    if (!obj || !event) {
      setMarkup(cell, markup);
      return;
    }
    const a = document.createElement("span");
    a.className = "dmatched";
    setMarkup(a, markup);
    a.onclick = () => this.ctx.page.bus.post(event, obj.id);
    cell.replaceChildren(a);
  }

  /** Puts into the cell a link that closes this dialog and shows the diagram. */
  protected diagramLink(cell: HTMLElement, d: { id: number; name: string } | undefined): void {
    cell.replaceChildren();
    if (!d) return;
    const a = document.createElement("span");
    a.className = "dmatched";
    setMarkup(a, d.name);
    a.onclick = () => {
      this.hide();
      this.ctx.page.bus.post("sdgmt", d.id);
    };
    cell.append(a);
  }

  protected setTitle(path: string, own: string): void {
    this.titleEl.innerHTML = (path ? `<span class="sword">${path}</span>` : "") + own;
  }

  /** Plain text titles (labels) go in escaped. */
  protected setPlainTitle(text: string): void {
    this.titleEl.innerHTML = escapeHtml(text);
  }

  protected abstract fill(obj: T): void;

  /** Fills the dialog with obj and shows it, taking keys. */
  present(obj: T): void {
    this.current = obj;
    this.presentedAt = ++presentings;
    this.fill(obj);
    if (!this.shown) this.show(this.ctx.page.root, true);
    this.body.scrollTop = 0;
    this.ctx.page.bus.send("detailchange");
  }

  hide(): void {
    const was = this.shown;
    super.hide();
    if (was) this.ctx.page.bus.send("detailchange");
  }

  relabel(): void {
    // Before the subclass has set itself up there is nothing to fill.
    if (this.shown && this.current !== undefined) this.fill(this.current);
  }
}
