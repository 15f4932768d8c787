// The page's address inside the open model: each diagram shown and each
// object selected or opened by the user adds an entry to the browser's
// history; Back and Forward show the entry's diagram and objects again
// from the loaded model. A link's target is shown once the model has
// loaded, and whatever of it the model lacks is named in a message.
import type { Diagram, ModelObject } from "../decode/records";
import type { ModelStore } from "../decode/store";
import { contentOf, type AnySymbol } from "../diagram/types";
import type { CanvasView } from "../diagram/view";
import {
  describeName,
  entryNumber,
  formatAddress,
  parseAddress,
  PART_NOT_FOUND,
  writeEntry,
  type Address,
  type ObjectName,
} from "../shared/address";
import type { PageContext } from "../shared/page";
import { ObjectNames } from "./objectnames";

/** What the navigator reads and changes of the model view. */
export interface NavigatorParts {
  page: PageContext;
  store: ModelStore;
  view: CanvasView;
  /** Opens the model tree down to a diagram's node and selects it. */
  reveal(diagramId: number): void;
  opened(): ModelObject | undefined;
  present(obj: ModelObject): boolean;
  hideDetails(): void;
  /** The page's window: its location and history. */
  win: Window;
}

/** The symbols of an object in a diagram, object symbols first. */
function symbolOf(store: ModelStore, d: Diagram, obj: ModelObject): AnySymbol | undefined {
  const c = contentOf(d);
  for (const s of c.objects) if (s && store.resolve(s.ref) === obj) return s;
  for (const s of c.links) if (s && s.kind === "link" && store.resolve(s.ref) === obj) return s;
  return undefined;
}

/** Whether a name is given and differs from another. */
function changed(now: ObjectName | undefined, was: ObjectName | undefined): boolean {
  return !!now && (!was || now.kind !== was.kind || now.code !== was.code || now.pkg !== was.pkg);
}

export class Navigator {
  readonly names: ObjectNames;
  /** A link's address, shown once the model has loaded. */
  private pending?: Address;
  /** While the navigator itself changes the view, the changes add no entries. */
  private applying = false;
  /** The first view of the model replaces the entry that opened it. */
  private recorded = false;
  /** The entry shown, in entries from the first one this page made. */
  private entry = 0;

  constructor(private readonly p: NavigatorParts) {
    this.names = new ObjectNames(p.store);
    const bus = p.page.bus;
    bus.on("bload", () => {
      const id = p.page.state.currentModel;
      const a = parseAddress(p.win.location.hash);
      this.pending = a.model === id ? a : { model: id };
      this.recorded = false;
      this.entry = entryNumber(p.win.history);
    });
    bus.on("dgmloaded", (id: number) => this.diagramLoaded(id));
    bus.on("eload", () => {
      const a = this.pending;
      this.pending = undefined;
      if (a) this.apply(a);
    });
    bus.on("viewchange", () => this.record());
    bus.on("detailchange", () => this.record());
    bus.on("showaddress", (a: Address) => this.popped(a));
  }

  /** What the model view shows now, as an address. */
  current(): Address {
    const { view, page } = this.p;
    const c = view.shown;
    const sel = c && c.selection.length === 1 ? c.selection[0] : undefined;
    const a: Address = { model: page.state.currentModel };
    if (page.state.version) a.version = page.state.version;
    if (page.state.comparedWith) a.compare = page.state.comparedWith;
    const diagram = this.names.nameOf(c?.diagram);
    const selected = sel && (sel.kind === "object" || sel.kind === "link") ? this.names.nameOf(sel.ref) : undefined;
    const opened = this.names.nameOf(this.p.opened());
    if (diagram) a.diagram = diagram;
    if (selected) a.selected = selected;
    if (opened) a.opened = opened;
    return a;
  }

  private write(fragment: string, push: boolean): void {
    writeEntry(this.p.win, fragment, push);
    this.entry = entryNumber(this.p.win.history);
  }

  /**
   * A change made by the user: a new diagram, a newly selected or opened
   * object adds an entry; the first view, a cleared selection or a closed
   * dialog only rewrites the entry shown.
   */
  private record(): void {
    if (this.applying) return;
    // The user moved on before a link's target was shown: the link is left.
    this.pending = undefined;
    const now = this.current();
    const fragment = formatAddress(now);
    const here = this.p.win.location.hash;
    if (fragment === here && this.recorded) return;
    const was = parseAddress(here);
    const adds =
      this.recorded &&
      was.model === now.model &&
      (changed(now.diagram, was.diagram) || changed(now.selected, was.selected) || changed(now.opened, was.opened));
    this.recorded = true;
    this.write(fragment, !!adds);
  }

  /**
   * While the model loads, the address's diagram, else the model's default
   * diagram, shows as soon as it is complete; the objects the address
   * names are shown when the whole model has arrived.
   */
  private diagramLoaded(id: number): void {
    const want = this.pending;
    if (!want) return;
    const d = want.diagram ? this.names.find(want.diagram) : this.p.view.shown ? undefined : this.defaultDiagram();
    if (d?.kind === "diagram" && d.id === id) this.showDiagram(d);
  }

  /**
   * A loaded diagram with a symbol of the object and that symbol: the
   * diagram asked for, else the one shown, else the model's default, else
   * the first in the store that has one.
   */
  placeOf(obj: ModelObject, prefer?: Diagram): { diagram: Diagram; symbol: AnySymbol } | undefined {
    const { store, view } = this.p;
    const tried = new Set<Diagram>();
    const at = (d: Diagram | undefined) => {
      if (!d || !d.loaded || tried.has(d)) return undefined;
      tried.add(d);
      const symbol = symbolOf(store, d, obj);
      return symbol && { diagram: d, symbol };
    };
    const first = at(prefer) ?? at(view.shown?.diagram) ?? at(this.defaultDiagram());
    if (first) return first;
    for (const o of store.objects.values()) {
      const found = o.kind === "diagram" ? at(o) : undefined;
      if (found) return found;
    }
    return undefined;
  }

  /**
   * Shows the object's symbol selected (see placeOf), as a step of the
   * user's that adds an entry; false when no diagram has a symbol of it.
   */
  showObject(obj: ModelObject, prefer?: Diagram): boolean {
    const place = this.placeOf(obj, prefer);
    if (!place) return false;
    this.showDiagram(place.diagram, place.symbol);
    this.record();
    return true;
  }

  private defaultDiagram(): Diagram | undefined {
    const id = this.p.store.root?.defaultDiagram?.id;
    return id === undefined ? undefined : this.p.store.diagram(id);
  }

  private showDiagram(d: Diagram, symbol?: AnySymbol): void {
    this.applying = true;
    try {
      this.p.reveal(d.id);
      // At once to every subscriber (the top bar shows with the first diagram).
      if (symbol?.kind === "object") this.p.page.bus.send("sdgm", d.id, symbol.id);
      else this.p.page.bus.send("sdgm", d.id);
      if (symbol && symbol.kind !== "object") {
        this.p.view.clearSelection();
        this.p.view.select(symbol);
      }
    } finally {
      this.applying = false;
    }
  }

  /** Back or Forward reached an entry of this model. */
  private popped(a: Address): void {
    const n = entryNumber(this.p.win.history);
    const back = n < this.entry;
    this.entry = n;
    if (this.p.page.state.loading) {
      this.pending = a;
      return;
    }
    // An entry that shows what is shown already (a dialog closed, a selection cleared) is passed over.
    if (formatAddress(a) === formatAddress(this.current())) {
      if (n > 0) this.p.win.history.go(back ? -1 : 1);
      return;
    }
    this.apply(a);
  }

  /** Shows what an address names, as far as the model has it, and says what it lacks. */
  apply(a: Address): void {
    const { store, view } = this.p;
    const missing: ObjectName[] = [];
    const found = (name: ObjectName | undefined): ModelObject | undefined => {
      const o = this.names.find(name);
      if (name && !o) missing.push(name);
      return o;
    };
    const named = found(a.diagram);
    const selected = found(a.selected);
    // A selection without a diagram: the first diagram that has a symbol of it.
    const place = selected && !a.diagram ? this.placeOf(selected) : undefined;
    const diagram = place?.diagram ?? (named?.kind === "diagram" ? named : undefined) ?? view.shown?.diagram ?? this.defaultDiagram();
    const symbol = place?.symbol ?? (diagram && selected ? symbolOf(store, diagram, selected) : undefined);
    if (selected && !symbol && a.selected) missing.push(a.selected);
    const opened = found(a.opened);
    this.applying = true;
    try {
      if (diagram?.loaded) {
        if (view.shown?.diagram !== diagram || symbol) this.showDiagram(diagram, symbol);
        if (!symbol) view.clearSelection();
      }
      if (opened !== this.p.opened()) {
        this.p.hideDetails();
        if (opened && !this.p.present(opened) && a.opened) missing.push(a.opened);
      }
    } finally {
      this.applying = false;
    }
    this.recorded = true;
    this.write(formatAddress(this.current()), false);
    if (missing.length) {
      const page = this.p.page;
      const lang = page.state.lang;
      page.msgbox.show(PART_NOT_FOUND[lang] + missing.map((n) => describeName(n, lang)).join(", "));
    }
  }
}
