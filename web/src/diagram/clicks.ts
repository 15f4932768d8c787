// What a click, a tap or a double click on the diagram does.
import type { ModelStore } from "../decode";
import type { DetailEvent } from "../shared/events";
import { hitLink, hitObject, linkHit } from "./hit";
import type { AnySymbol, DiagramContent, FreeRegion, Pt } from "./types";

export type Modifier = "none" | "shift" | "alt";

export interface SelectionOps {
  clear(): void;
  add(s: AnySymbol): void;
  remove(s: AnySymbol): void;
  open(s: AnySymbol): void;
}

/** A click (or a one-finger tap) on hit, or on nothing, with the selection as it is. */
export function click(selection: readonly AnySymbol[], hit: AnySymbol | undefined, mod: Modifier, tap: boolean, ops: SelectionOps): void {
  if (selection.length === 0) {
    if (hit) ops.add(hit);
    return;
  }
  if (!hit) {
    if (mod !== "shift") ops.clear();
    return;
  }
  if (selection.includes(hit)) {
    if (tap) ops.open(hit);
    else if (mod === "alt") {
      ops.clear();
      ops.add(hit);
    } else if (mod === "shift") ops.remove(hit);
    return;
  }
  if (mod === "shift") ops.add(hit);
  else {
    ops.clear();
    ops.add(hit);
  }
}

/** The event and argument that open the details of a symbol, or none. */
export type DetailOpening = [event: DetailEvent | "sdgmt", id: number] | [event: "showfpr", shape: FreeRegion];

/** The dialogs of objects a box may show, by kind. */
const BOX_EVENTS: { readonly [k: string]: DetailEvent | "sdgmt" } = {
  entity: "showent",
  table: "showtable",
  view: "showview",
  procedure: "showproc",
  inheritance: "showinh",
  diagram: "sdgmt",
};

/** The dialogs of objects a link may show, by kind. */
const LINK_EVENTS: { readonly [k: string]: DetailEvent } = {
  relationship: "showrela",
  reference: "showref",
  vreference: "showvref",
  inheritance: "showinh",
  inheritanceLink: "showinhlink",
  traceLink: "showtrace",
};

/**
 * What a double click on a symbol opens. A package opens its default
 * diagram (else its first one), whose node in the tree leads on; a package
 * without diagrams opens its properties.
 */
export function detailEvent(store: ModelStore, s: AnySymbol): DetailOpening | undefined {
  if (s.kind === "region") return ["showfpr", s];
  if (s.kind === "line") return undefined;
  const o = store.resolve(s.ref);
  if (!o) return undefined;
  if (s.kind === "object") {
    if (o.kind === "package") {
      const d = o.defaultDiagram ?? o.diagrams[0];
      return d && store.diagram(d.id) ? ["sdgmt", d.id] : ["showpckg", o.id];
    }
    const ev = BOX_EVENTS[o.kind];
    return ev ? [ev, o.id] : undefined;
  }
  const ev = LINK_EVENTS[o.kind];
  return ev ? [ev, o.id] : undefined;
}

function inRect(s: { x: number; y: number; w: number; h: number }, p: Pt): boolean {
  return p.x >= s.x && p.x <= s.x + s.w && p.y >= s.y && p.y <= s.y + s.h;
}

/**
 * The symbol whose details a double click at p opens; with a second
 * point (a two-finger tap) the symbol must hold both.
 */
export function detailTarget(c: DiagramContent, p: Pt, second?: Pt): AnySymbol | undefined {
  const o = hitObject(c, p.x, p.y);
  if (o && (!second || inRect(o, second))) return o;
  const l = hitLink(c, p.x, p.y);
  if (l && (!second || linkHit(l, second.x, second.y))) return l;
  return undefined;
}
