// The list dialog of a package's objects of one count (entities, tables,
// and every other kind the tree counts), with links to their symbols.
// Showing the same list again brings it back as it was, scroll included.
import type { ModelObject } from "../decode/records";
import { escapeHtml } from "../shared/escape";
import { Dialog } from "../shared/widget";
import { TREE_CATEGORIES } from "../tree/labels";
import { langOf, type ViewContext } from "./context";
import { describe } from "./describe";
import { Grid, setMarkup, setText } from "./grid";
import { DOMAIN_LIST, ENTITY_LIST, NO_SUCH_PACKAGE, OBJECT_LIST, TABLE_LIST, USER_LIST } from "./labels";
import { CATEGORY_OF_KIND, packageMembers, type Listed } from "./members";
import { ownedBy } from "./owned";
import { allSymbolLinks, linksOf, symbolLinkText, type SymbolLink } from "./symbols";

/**
 * The list kinds of showlist: 1 tables, 2 entities (as the page has always
 * named them), then 3 to 13 the other counts in the order of a package's
 * counts (relationships, inheritances, …, procedures).
 */
export type ListKind = number;

const CATEGORY_BY_KIND: readonly number[] = [-1, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12];

/** The count (its position in PACKAGE_COUNTS) a list kind shows; -1 for none. */
export function categoryOfList(kind: ListKind): number {
  return CATEGORY_BY_KIND[kind] ?? -1;
}

/** The list kind that shows a count. */
export function listOfCategory(category: number): ListKind {
  return CATEGORY_BY_KIND.indexOf(category);
}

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
    private readonly open: (obj: Listed) => void,
    private readonly jump: (l: SymbolLink) => void,
  ) {
    super(ctx.page.bus, { title: ["", ""], escButton: true, lang: () => langOf(ctx) });
    this.body.append(this.grid.table);
  }

  private labels(): readonly string[] {
    const lang = langOf(this.ctx);
    const category = categoryOfList(this.kind ?? 0);
    if (category === CATEGORY_OF_KIND.table) return TABLE_LIST[lang];
    if (category === CATEGORY_OF_KIND.entity) return ENTITY_LIST[lang];
    if (category === CATEGORY_OF_KIND.domain) return DOMAIN_LIST[lang];
    if (category === CATEGORY_OF_KIND.user) return USER_LIST[lang];
    return OBJECT_LIST[lang];
  }

  relabel(): void {
    if (this.kind === undefined) return;
    const l = this.labels();
    this.head.forEach((c, i) => setText(c, l[i]));
    const pkg = this.ctx.store.package(this.packageId ?? -1);
    const name = pkg ? pkg.name : "";
    // Tables and entities keep the package's name alone; the other lists say what they hold.
    const category = categoryOfList(this.kind);
    const what = this.kind > 2 ? TREE_CATEGORIES[langOf(this.ctx)][category] : "";
    this.titleEl.innerHTML = (what ? `<span class="sword">${escapeHtml(what)}: </span>` : "") + name;
  }

  showList(kind: ListKind, packageId: number): void {
    const page = this.ctx.page;
    const pkg = this.ctx.store.package(packageId);
    const category = categoryOfList(kind);
    if (!pkg || category < 0) {
      page.msgbox.show(NO_SUCH_PACKAGE);
      return;
    }
    if (kind !== this.kind || packageId !== this.packageId) {
      this.kind = kind;
      this.packageId = packageId;
      this.scroll = 0;
      this.fill(packageMembers(this.ctx.store, packageId, category));
    }
    if (!this.shown) this.show(page.root, true);
    this.body.scrollTop = this.scroll;
  }

  hide(): void {
    if (this.shown) this.scroll = this.body.scrollTop;
    super.hide();
  }

  private fill(objects: Listed[]): void {
    const store = this.ctx.store;
    const g = this.grid.begin();
    this.head = g.header(this.labels(), "trhead", WIDTHS);
    let symbols: Map<ModelObject, SymbolLink[]> | undefined;
    const all = () => (symbols ??= allSymbolLinks(store));
    objects.forEach((o, i) => {
      const d = describe(store, o);
      const third = o.kind === "user" ? String(ownedBy(store, o).length) : d.comment;
      const cells = g.values([String(i + 1), d.code, d.name, third, ""]);
      for (let k = 0; k < 4; k++) {
        cells[k].className = "pick";
        cells[k].onclick = () => this.open(o);
      }
      fillSymbolLinks(cells[4], linksOf(store, o, all), this.jump);
    });
    g.end();
    this.relabel();
  }
}
