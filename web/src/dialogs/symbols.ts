// The links from an entity or a table to the diagram symbols that show it,
// as the list dialog and the search results offer them.
import type { Diagram, Entity, ModelObject, Table } from "../decode/records";
import type { ModelStore } from "../decode/store";
import { contentOf } from "../diagram/types";

/**
 * What the diagram reader keeps for each symbol it adds to an object's
 * list of symbols. The diagram may be given as the record or by its id.
 */
export interface SymbolLike {
  id: number;
  diagram?: Diagram | number;
  diagramId?: number;
  /** Set when the diagram is complete and the symbol has synonyms; 0 for none. */
  synonym?: number;
  /** The object named by the symbol's record: a shortcut when the symbol shows its target. */
  ref?: { kind: string };
}

export interface SymbolLink {
  diagramId: number;
  /** Page mark-up. */
  diagramName: string;
  symbolId: number;
  synonym?: number;
  shortcut: boolean;
  /** A link symbol: link ids are numbered apart from boxes, so the jump shows the diagram only. */
  link?: boolean;
}

function diagramOf(store: ModelStore, s: SymbolLike): Diagram | undefined {
  const d = s.diagram ?? s.diagramId;
  if (typeof d === "number") return store.diagram(d);
  return d && d.kind === "diagram" ? d : undefined;
}

export function symbolLinks(store: ModelStore, obj: Entity | Table): SymbolLink[] {
  const out: SymbolLink[] = [];
  for (const raw of obj.symbols) {
    const s = raw as SymbolLike;
    const d = s && typeof s.id === "number" ? diagramOf(store, s) : undefined;
    if (!d) continue;
    out.push({
      diagramId: d.id,
      diagramName: d.name,
      symbolId: s.id,
      synonym: typeof s.synonym === "number" && s.synonym > 0 ? s.synonym : undefined,
      shortcut: s.ref?.kind === "shortcut",
    });
  }
  return out;
}

/** The diagram's name, ":" and the synonym number when there is one, "[s]" through a shortcut. */
export function symbolLinkText(l: SymbolLink): string {
  return l.diagramName + (l.synonym !== undefined ? ":" + l.synonym : "") + (l.shortcut ? "[s]" : "");
}

/**
 * The symbols of every loaded diagram by the object they show (shortcuts
 * resolved), boxes and links alike, in diagram order. Made anew for each
 * list: a list of any kind needs them all at once.
 */
export function allSymbolLinks(store: ModelStore): Map<ModelObject, SymbolLink[]> {
  const out = new Map<ModelObject, SymbolLink[]>();
  const add = (ref: ModelObject | undefined, l: SymbolLink) => {
    const o = store.resolve(ref);
    if (!o) return;
    const list = out.get(o);
    if (list) list.push(l);
    else out.set(o, [l]);
  };
  for (const d of store.objects.values()) {
    if (d.kind !== "diagram" || !d.loaded) continue;
    const c = contentOf(d);
    for (const s of c.objects) {
      if (s) add(s.ref, { diagramId: d.id, diagramName: d.name, symbolId: s.id, synonym: s.synonym > 0 ? s.synonym : undefined, shortcut: s.ref?.kind === "shortcut" });
    }
    for (const s of c.links) {
      if (s?.kind === "link") add(s.ref, { diagramId: d.id, diagramName: d.name, symbolId: s.id, shortcut: s.ref?.kind === "shortcut", link: true });
    }
  }
  return out;
}

/**
 * The symbol links of any listed object: entities and tables know their
 * symbols, domains and users have none, the rest are looked up in all,
 * which is asked for only then.
 */
export function linksOf(store: ModelStore, o: { kind: string }, all: () => Map<ModelObject, SymbolLink[]>): SymbolLink[] {
  if (o.kind === "entity" || o.kind === "table") return symbolLinks(store, o as Entity | Table);
  if (o.kind === "domain" || o.kind === "user") return [];
  return all().get(o as ModelObject) ?? [];
}
