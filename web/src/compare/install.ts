// The comparison of the version shown with an older one, when the page's
// address names one: asked of the server once the model has loaded, shown
// in the change list (opened at once, and again from the top bar), and
// drawn as coloured outlines around the symbols of added and changed
// objects, with a legend that can hide them.
import type { ModelObject } from "../decode/records";
import type { CanvasView } from "../diagram/view";
import type { LinkSymbol, ObjectSymbol } from "../diagram/types";
import type { Navigator } from "../model/navigator";
import { formatAddress, type Address, type ObjectName } from "../shared/address";
import { el } from "../shared/dom";
import { query, refusalMessage } from "../shared/http";
import { serverText } from "../shared/servertexts";
import { langOf, type ViewContext } from "../dialogs/context";
import { MEMBER_OWNER, marksOf, readComparison, StorePaths, type Change, type Comparison, type Mark } from "./changes";
import { ChangeDialog } from "./dialog";
import { CHANGE_WORDS, CHANGES_ITEM, COMPARE_FAILED, kindWord, LEGEND_TITLE, NO_SYMBOL, NOT_IN_VERSION } from "./labels";
import { addCompareStyle, MARK_COLOURS } from "./style";

export interface CompareParts {
  navigator: Navigator;
  diagrams: CanvasView;
  /** Shows the detail dialog of an object; false for a kind without one. */
  present(obj: ModelObject): boolean;
}

/** The kinds the address can select in a diagram. */
const SYMBOL_KINDS = new Set(["table", "entity", "view", "procedure", "package", "reference", "relationship", "inheritance"]);

/** A name of the address from a path: the last code, with the package's code above it when there is one. */
function nameAt(kind: string, path: readonly string[]): ObjectName {
  const code = path[path.length - 1];
  return path.length >= 2 ? { kind, code, pkg: path[path.length - 2] } : { kind, code };
}

/**
 * The address of a removed object in the older version: its symbol (a
 * member's table or entity), or its diagram, or the model alone.
 */
export function olderAddress(model: number, older: number, c: Change, kindOf: (label: string) => string | undefined): Address {
  const a: Address = { model, version: older };
  const owner = MEMBER_OWNER[c.kind];
  const path = owner ? c.path.slice(0, -1) : c.path;
  const kind: string = owner ?? c.kind;
  if (path.length === 0) return a;
  if (kind === "diagram") a.diagram = nameAt("diagram", path);
  else if (kind === "symbol") {
    a.diagram = nameAt("diagram", path.slice(0, -1));
    const label = path[path.length - 1];
    const shown = kindOf(label);
    if (shown) a.selected = { kind: shown, code: label };
  } else if (SYMBOL_KINDS.has(kind)) a.selected = nameAt(kind, path);
  return a;
}

export class Comparer {
  readonly dialog: ChangeDialog;
  readonly item: HTMLSpanElement;
  readonly legend: HTMLDivElement;
  private readonly toggle: HTMLInputElement;
  private readonly legendTexts: HTMLSpanElement[];
  private paths?: StorePaths;
  /** The marks of the version shown, by object id. */
  marks = new Map<number, Mark>();
  result?: Comparison;
  private asked = false;

  constructor(
    private readonly ctx: ViewContext,
    topBar: HTMLElement,
    private readonly parts: CompareParts,
  ) {
    const state = ctx.page.state;
    this.dialog = new ChangeDialog(ctx, {
      open: (c) => this.open(c),
      olderLink: (c) => formatAddress(olderAddress(state.currentModel, state.comparedWith, c, (label) => this.kindOf(label))),
    });
    this.item = el("span", { className: "cmpitem", style: "display:none", onclick: () => this.showList() });
    topBar.append(this.item);
    this.toggle = el("input", { type: "checkbox", checked: true, onchange: () => this.showMarks(this.toggle.checked) });
    this.legendTexts = [el("span"), el("span"), el("span")];
    const swatch = (m: Mark) => el("span", { className: "cmpswatch", style: `border-color:${MARK_COLOURS[m]}` });
    this.legend = el(
      "div",
      { className: "cmplegend", style: "display:none" },
      el("label", {}, this.toggle, this.legendTexts[0]),
      el("span", { className: "cmpkey" }, swatch("added"), this.legendTexts[1]),
      el("span", { className: "cmpkey" }, swatch("changed"), this.legendTexts[2]),
    );
    parts.diagrams.root.append(this.legend);
    const bus = ctx.page.bus;
    bus.on("eload", () => this.request());
    bus.on("setlang", () => this.relabel());
    this.relabel();
  }

  private relabel(): void {
    const lang = langOf(this.ctx);
    this.item.textContent = CHANGES_ITEM[lang];
    this.legendTexts[0].textContent = LEGEND_TITLE[lang];
    this.legendTexts[1].textContent = CHANGE_WORDS[lang].added;
    this.legendTexts[2].textContent = CHANGE_WORDS[lang].changed;
  }

  /** Asks for the comparison once, when the page compares and the model has loaded. */
  private request(): void {
    const { state, server, msgbox } = this.ctx.page;
    if (!state.comparedWith || this.asked) return;
    this.asked = true;
    const params: { [k: string]: number } = { fileid: state.currentModel, cmp: state.comparedWith };
    if (state.version) params.hist = state.version;
    void server.getJson<unknown>(
      "/g?" + query(params),
      (reply) => {
        const result = readComparison(reply);
        if (result) this.take(result);
        else msgbox.show(COMPARE_FAILED[langOf(this.ctx)] + 200);
      },
      (status, body) => {
        const refused = refusalMessage(body);
        const lang = langOf(this.ctx);
        msgbox.show(refused !== undefined ? serverText(refused, lang) : COMPARE_FAILED[lang] + status);
      },
    );
  }

  /**
   * The kind of an object a symbol shows, by its label: as the version
   * shown has it, else as a change of the comparison names it (an object
   * removed with its symbol).
   */
  kindOf(label: string): string | undefined {
    const paths = this.paths;
    const known = paths && [...SYMBOL_KINDS].find((k) => paths.find(k, [label]));
    return known ?? this.result?.changes.find((c) => SYMBOL_KINDS.has(c.kind) && c.path[c.path.length - 1] === label)?.kind;
  }

  /** A comparison has arrived: the marks, the top bar's item and the list, opened at once. */
  take(result: Comparison): void {
    this.result = result;
    this.paths = new StorePaths(this.ctx.store);
    this.marks = marksOf(this.paths, result.changes);
    this.item.style.display = "";
    this.legend.style.display = "";
    this.showMarks(this.toggle.checked);
    this.dialog.setResult(result);
    this.showList();
  }

  showList(): void {
    if (!this.dialog.shown) this.dialog.show(this.ctx.page.root, true);
  }

  /** The colour of a symbol's mark: its object's, or its shortcut target's. */
  readonly markOf = (s: ObjectSymbol | LinkSymbol): string | undefined => {
    const o = this.ctx.store.resolve(s.ref);
    const m = o && this.marks.get(o.id);
    return m && MARK_COLOURS[m];
  };

  showMarks(on: boolean): void {
    this.toggle.checked = on;
    this.parts.diagrams.outlineOf = on && this.marks.size ? this.markOf : undefined;
    this.parts.diagrams.refresh();
  }

  /**
   * Shows a change of the version shown: its diagram, or the symbol of
   * its object (a member's table or entity, a symbol's object in its
   * diagram), else the object's details, else says why not.
   */
  open(c: Change): void {
    const page = this.ctx.page;
    const lang = langOf(this.ctx);
    const where = kindWord(c.kind, lang) + " " + c.path.join("/");
    const at = this.paths?.locate(c) ?? {};
    const shown = at.shown;
    if (!shown) {
      page.msgbox.show(NOT_IN_VERSION[lang] + where);
      return;
    }
    this.dialog.hide();
    if (shown.kind === "diagram") page.bus.post("sdgmt", shown.id);
    else if (!this.parts.navigator.showObject(shown, at.diagram) && !this.parts.present(shown)) page.msgbox.show(NO_SYMBOL[lang] + where);
  }
}

export function installCompare(ctx: ViewContext, topBar: HTMLElement, parts: CompareParts): Comparer {
  addCompareStyle(document);
  return new Comparer(ctx, topBar, parts);
}
