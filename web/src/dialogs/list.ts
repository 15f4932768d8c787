// The list of a package's entities or tables, with links to their symbols.
// Showing the same list again brings it back as it was, scroll included.
import type { Entity, Table } from "../decode/records";
import { Dialog } from "../shared/widget";
import { langOf, type ViewContext } from "./context";
import { Grid, setMarkup, setText } from "./grid";
import { ENTITY_LIST, NO_SUCH_PACKAGE, TABLE_LIST } from "./labels";
import { symbolLinks, symbolLinkText, type SymbolLink } from "./symbols";

export type ListKind = 1 | 2; // 1 tables, 2 entities

const WIDTHS = [70, 160, 180, 0, 160];

/** Links to symbols, separated by line breaks; a click jumps to the symbol. */
export function fillSymbolLinks(cell: HTMLElement, links: SymbolLink[], jump: (l: SymbolLink) => void): void {
  cell.replaceChildren();
  links.forEach((l, i) => {
    if (i > 0) cell.append(document.createElement("br"));
    const a = document.createElement("span");
    a.className = "dmatched";
    setMarkup(a, symbolLinkText(l));
    a.onclick = (e) => {
      e.stopPropagation();
      jump(l);
    };
    cell.append(a);
  });
}

export class ListDialog extends Dialog {
  private readonly grid = new Grid();
  private kind?: ListKind;
  private packageId?: number;
  private scroll = 0;
  private head: HTMLTableCellElement[] = [];

  constructor(
    private readonly ctx: ViewContext,
    private readonly open: (kind: ListKind, id: number) => void,
    private readonly jump: (l: SymbolLink) => void,
  ) {
    super(ctx.page.bus, { title: ["", ""], escButton: true, lang: () => langOf(ctx) });
    this.body.append(this.grid.table);
  }

  private labels(): readonly string[] {
    return (this.kind === 1 ? TABLE_LIST : ENTITY_LIST)[langOf(this.ctx)];
  }

  relabel(): void {
    if (this.kind === undefined) return;
    const l = this.labels();
    this.head.forEach((c, i) => setText(c, l[i]));
    const pkg = this.ctx.store.package(this.packageId ?? -1);
    this.titleEl.innerHTML = pkg ? pkg.name : "";
  }

  showList(kind: ListKind, packageId: number): void {
    const page = this.ctx.page;
    const pkg = this.ctx.store.package(packageId);
    if (!pkg) {
      page.msgbox.show(NO_SUCH_PACKAGE);
      return;
    }
    if (kind !== this.kind || packageId !== this.packageId) {
      this.kind = kind;
      this.packageId = packageId;
      this.scroll = 0;
      this.fill(pkg.members.filter((m): m is Entity | Table => m.kind === (kind === 1 ? "table" : "entity")));
    }
    if (!this.shown) this.show(page.root, true);
    this.body.scrollTop = this.scroll;
  }

  hide(): void {
    if (this.shown) this.scroll = this.body.scrollTop;
    super.hide();
  }

  private fill(objects: (Entity | Table)[]): void {
    const g = this.grid.begin();
    this.head = g.header(this.labels(), "trhead", WIDTHS);
    objects.forEach((o, i) => {
      const cells = g.values([String(i + 1), o.code, o.name, o.comment, ""]);
      for (let k = 0; k < 4; k++) {
        cells[k].className = "pick";
        cells[k].onclick = () => this.open(this.kind!, o.id);
      }
      fillSymbolLinks(cells[4], symbolLinks(this.ctx.store, o), this.jump);
    });
    g.end();
    this.relabel();
  }
}
