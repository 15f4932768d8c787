// Framing of diagram blocks: the diagram id, then fields of 4 digits
// (length × 32 + type) and a value. Blocks of one id are merged; the end
// mark completes the diagram. The symbols themselves are read by the
// diagram view, which registers its readers here.
import { escapeHtml } from "../shared/escape";
import { Cursor } from "./cursor";
import { DIAGRAM_FIELD } from "./format";
import { Diagram } from "./records";
import type { ModelStore } from "./store";

export interface DiagramReaders {
  /** Reads one symbol of the given type; returns false to keep it pending. */
  symbol?(diagram: Diagram, type: number, text: string): boolean;
  /** The end mark has arrived and the diagram is loaded. */
  end?(diagram: Diagram): void;
}

export function readDiagramBlock(c: Cursor, store: ModelStore, readers: DiagramReaders): void {
  const id = c.hex(4);
  let d = store.diagram(id);
  if (!d) {
    if (store.get(id)) {
      // The id belongs to another object: the blocks are read and dropped.
      return;
    }
    d = new Diagram(id);
    store.add(d);
  }
  while (!c.done) {
    const h = c.hex(4);
    const type = h % 32;
    const value = c.take(Math.floor(h / 32));
    switch (type) {
      case DIAGRAM_FIELD.name:
        d.name = escapeHtml(value);
        break;
      case DIAGRAM_FIELD.code:
        d.code = escapeHtml(value);
        break;
      case DIAGRAM_FIELD.defaults:
        d.defaults = value;
        break;
      case DIAGRAM_FIELD.end:
        if (!d.loaded) {
          d.loaded = true;
          readers.end?.(d);
        }
        break;
      default:
        if (!readers.symbol?.(d, type, value)) d.pending.push([type, value]);
    }
  }
}
