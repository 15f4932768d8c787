// The change list: the counts per kind, a filter by kind and the changes
// under their table, entity, diagram or package, each with its changed
// properties. A click on a change asks for it to be shown; a removed
// object's code is a link to the older version in a new tab.
import { el } from "../shared/dom";
import type { LangIndex } from "../shared/lang";
import { Dialog } from "../shared/widget";
import { Grid, setText } from "../dialogs/grid";
import { langOf, type ViewContext } from "../dialogs/context";
import { CHANGE_TYPES, countByKind, groupChanges, type Change, type Comparison } from "./changes";
import { ALL_KINDS, CHANGE_WORDS, COUNT_HEAD, FILTER, KIND_ORDER, kindWord, LIST_HEAD, SAME, titleOf, TOTAL, OLDER_LINK } from "./labels";

export interface ChangeListParts {
  /** Shows a change of the version shown. */
  open(c: Change): void;
  /** The address of a removed object in the older version, if it has one. */
  olderLink(c: Change): string | undefined;
}

/** The kinds present, in the order of the counts, unknown kinds last. */
export function kindsOf(summary: { [kind: string]: unknown }): string[] {
  const known: readonly string[] = KIND_ORDER;
  const kinds = Object.keys(summary);
  return [...known.filter((k) => kinds.includes(k)), ...kinds.filter((k) => !known.includes(k))];
}

export class ChangeDialog extends Dialog {
  private readonly counts = new Grid("dtab cmpcounts");
  private readonly list = new Grid("dtab cmplist");
  private readonly filter: HTMLSelectElement;
  private readonly filterLabel: HTMLSpanElement;
  private readonly same: HTMLDivElement;
  private result?: Comparison;
  /** The kind shown, or "" for all. */
  kind = "";

  constructor(
    private readonly ctx: ViewContext,
    private readonly parts: ChangeListParts,
  ) {
    super(ctx.page.bus, { title: ["", ""], escButton: true, lang: () => langOf(ctx) });
    this.box.classList.add("cmpdialog");
    this.filter = el("select", { className: "cmpfilter", onchange: () => this.setKind(this.filter.value) });
    this.filterLabel = el("span");
    this.same = el("div", { className: "cmpsame", style: "display:none" });
    this.body.append(this.counts.table, el("div", { className: "cmpbar" }, el("label", {}, this.filterLabel, this.filter)), this.same, this.list.table);
  }

  /** The comparison to show; shown again in full. */
  setResult(result: Comparison): void {
    this.result = result;
    this.kind = "";
    this.render();
  }

  setKind(kind: string): void {
    this.kind = kind;
    this.render();
  }

  relabel(): void {
    // The frame relabels once while it is built, before this dialog is set up.
    if (!this.ctx) return;
    this.render();
  }

  private render(): void {
    const lang = langOf(this.ctx);
    // The uploads compared, by their numbers in the model's history; the version shown is 0 when the newest.
    const { comparedWith, version } = this.ctx.page.state;
    this.titleEl.textContent = titleOf(comparedWith, version, lang);
    setText(this.filterLabel, FILTER[lang] + " ");
    const r = this.result;
    if (!r) return;
    const summary = countByKind(r.changes);
    const kinds = kindsOf(summary);
    this.renderCounts(kinds, summary, lang);
    this.filter.replaceChildren(
      el("option", { value: "", text: ALL_KINDS[lang] }),
      ...kinds.map((k) => el("option", { value: k, text: kindWord(k, lang) })),
    );
    this.filter.value = kinds.includes(this.kind) ? this.kind : "";
    this.same.style.display = r.changes.length ? "none" : "";
    setText(this.same, SAME[lang]);
    this.renderList(r.changes, lang);
  }

  private renderCounts(kinds: string[], summary: ReturnType<typeof countByKind>, lang: LangIndex): void {
    const g = this.counts.begin();
    if (kinds.length) g.header(COUNT_HEAD[lang]);
    const total = { added: 0, removed: 0, changed: 0 };
    for (const k of kinds) {
      const n = summary[k];
      const cells = g.row(4, "cmpkind" + (k === this.kind ? " cmpon" : ""));
      setText(cells[0], kindWord(k, lang));
      CHANGE_TYPES.forEach((t, i) => {
        setText(cells[i + 1], String(n[t]));
        cells[i + 1].className = n[t] ? "c cmp" + t : "c";
        total[t] += n[t];
      });
      // A kind's row shows only that kind; again, every kind.
      for (const c of cells) c.onclick = () => this.setKind(this.kind === k ? "" : k);
    }
    if (kinds.length > 1) {
      const cells = g.row(4, "cmptotal");
      setText(cells[0], TOTAL[lang]);
      CHANGE_TYPES.forEach((t, i) => {
        setText(cells[i + 1], String(total[t]));
        cells[i + 1].className = "c";
      });
    }
    g.end();
  }

  private renderList(changes: Change[], lang: LangIndex): void {
    const g = this.list.begin();
    const groups = groupChanges(changes, (k) => this.kind === "" || k === this.kind);
    if (groups.length) g.header(LIST_HEAD[lang]);
    for (const group of groups) {
      const head = g.row(1, "cmpgroup")[0];
      head.colSpan = 4;
      setText(head, kindWord(group.kind, lang) + (group.path.length ? " " + group.path.join("/") : ""));
      for (const c of group.changes) this.renderChange(g.row(4, "cmpchange"), c, lang);
    }
    g.end();
  }

  private renderChange(cells: HTMLTableCellElement[], c: Change, lang: LangIndex): void {
    const [what, kind, code, props] = cells;
    setText(what, CHANGE_WORDS[lang][c.change]);
    what.className = "cmp" + c.change;
    setText(kind, kindWord(c.kind, lang));
    const path = c.path.join("/");
    const link = c.change === "removed" ? this.parts.olderLink(c) : undefined;
    if (link) {
      code.append(el("a", { href: link, target: "_blank", rel: "noopener", title: OLDER_LINK[lang], text: path }));
    } else {
      setText(code, path);
      if (c.change !== "removed") {
        code.className = "dmatched";
        for (const cell of cells) cell.onclick = () => this.parts.open(c);
      }
    }
    for (const [name, [was, now]] of Object.entries(c.properties)) {
      props.append(
        el(
          "div",
          { className: "cmpprop" },
          el("span", { className: "cmpname", text: name + ": " }),
          el("span", { className: "cmpold", text: was }),
          " → ",
          el("span", { className: "cmpnew", text: now }),
        ),
      );
    }
  }
}
