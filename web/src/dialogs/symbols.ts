// The links from an entity or a table to the diagram symbols that show it,
// as the list dialog and the search results offer them.
import type { Diagram, Entity, Table } from "../decode/records";
import type { ModelStore } from "../decode/store";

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
