// The relations of a selected symbol: when one object symbol alone is
// selected, its links and the symbols at their other ends stand out and
// the rest of the diagram is dimmed, so that a table's references (or an
// entity's relationships) can be followed at a glance.
import type { DiagramContent, LinkSymbol, ObjectSymbol } from "./types";

export interface Relations {
  focus: ObjectSymbol;
  links: LinkSymbol[];
  /** The symbols at the links' other ends, each once; the focus itself is not among them. */
  ends: ObjectSymbol[];
}

/** What stands out: none unless one object symbol alone is selected and has links. */
export function relationsOf(c: DiagramContent): Relations | undefined {
  const s = c.selection.length === 1 ? c.selection[0] : undefined;
  if (!s || s.kind !== "object") return undefined;
  const links: LinkSymbol[] = [];
  const ends = new Set<ObjectSymbol>();
  for (const l of c.links) {
    if (!l || l.kind !== "link" || (l.src !== s && l.dst !== s)) continue;
    links.push(l);
    const other: ObjectSymbol | undefined = l.src === s ? l.dst : l.src;
    if (other && other !== s) ends.add(other);
  }
  return links.length ? { focus: s, links, ends: [...ends] } : undefined;
}

/** The dimming veil over the rest of the diagram; the related symbols show through holes in it. */
export const VEIL = "rgba(255,255,255,0.7)";
