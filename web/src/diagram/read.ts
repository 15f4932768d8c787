// Reading the symbol fields of a diagram record into the diagram's
// content: boxes by position, links and free shapes with their sub-fields.
import { Cursor, type Diagram, type DiagramReaders, hexDigit, type ModelStore } from "../decode";
import { escapeHtml } from "../shared/escape";
import { hitBoxes } from "./hitbox";
import { prepareLink } from "./linkgeom";
import { outlineOf } from "./shapes";
import { numberSynonyms } from "./synonyms";
import { grownHeight } from "./tablesize";
import {
  contentOf,
  FREE_ARC,
  type FreeHead,
  FreeLine,
  FreeRegion,
  LINK_TYPES,
  LinkSymbol,
  OBJECT_TYPES,
  ObjectSymbol,
  type Pt,
  SYM,
} from "./types";

/** 16-bit sign and magnitude: the bit 0x8000 marks a negative value. */
export function signed(v: number): number {
  return v & 0x8000 ? 0 - (v & 0x7fff) || 0 : v;
}

/**
 * Cursors over a symbol's text and over its points, moved to each new text
 * rather than made per symbol: fewer objects to collect, and shapes that
 * optimized code keeps knowing across collections.
 */
const symbolCursor = new Cursor("");
const pointCursor = new Cursor("");

/** "#" and the six hexadecimal digits, or empty for anything else. */
function colour(v: string): string {
  if (v.length !== 6) return "";
  for (let i = 0; i < 6; i++) if (hexDigit(v.charCodeAt(i)) < 0) return "";
  return "#" + v;
}

function points(v: string): Pt[] {
  const c = pointCursor.over(v);
  const out: Pt[] = [];
  while (!c.done) {
    const x = signed(c.hex(4));
    if (c.done) break;
    out.push({ x, y: signed(c.hex(4)) });
  }
  return out;
}

/** Sub-fields: 4 digits (length × 16 + code), then the value. */
function subFields(c: Cursor): string[] {
  const out: string[] = [];
  while (!c.done) {
    const s = c.hex(4);
    out[s % 16] = c.take(Math.floor(s / 16));
  }
  return out;
}

/**
 * The free text as drawn: line feeds for line breaks, no bold or italic
 * mark-up. The server escapes "<" and ">" of the text and nothing else.
 */
export function drawingText(raw: string): string {
  return raw
    .replace(/\r\n?/g, "\n")
    .replace(/&lt;/g, "<")
    .replace(/&gt;/g, ">")
    .replace(/<br\s*\/?>/gi, "\n")
    .replace(/<\/?[bi]>/gi, "");
}

/** The free text for the text dialog: escaped, line breaks as mark-up. */
export function dialogText(text: string): string {
  return escapeHtml(text).replace(/\n/g, "<br>");
}

function readBox(store: ModelStore, d: Diagram, type: number, text: string): void {
  const c = symbolCursor.over(text);
  const id = c.hex(4);
  const refId = c.hex(4);
  const x = signed(c.hex(4));
  const y = signed(c.hex(4));
  let w = c.hex(3);
  let h = c.hex(3);
  c.hex(1); // size flags, never set for a read model
  const next = c.hex(4);
  const option = c.hex(2);
  const sfs = store.symbolFontStyles.get(c.hex(2));
  const lfs = store.lineFillStyles.get(c.hex(2));
  const content = contentOf(d);
  if (content.objects[id]) return;
  const ref = store.get(refId);
  const shown = store.resolve(ref);
  if (type === SYM.inheritance) {
    w = Math.max(w, 20);
    h = Math.max(h, 20);
  }
  if (type === SYM.table && shown?.kind === "table") h = grownHeight(h, shown, store.filterStyles.get(option), sfs);
  const s = new ObjectSymbol(d, type, id, ref, refId, x, y, w, h, next, option, sfs, lfs);
  content.objects[id] = s;
  content.widen(x, y, w, h);
  if ((type === SYM.entity && shown?.kind === "entity") || (type === SYM.table && shown?.kind === "table")) {
    shown.symbols.push(s);
  }
}

function readLink(store: ModelStore, d: Diagram, type: number, text: string): void {
  const c = symbolCursor.over(text);
  const id = c.hex(4);
  const font = store.fontStyles.get(c.hex(3));
  const srcId = c.hex(4);
  const dstId = c.hex(4);
  const ref = store.get(c.hex(4));
  const dash = c.hex(1);
  const sub = subFields(c);
  const content = contentOf(d);
  if (content.links[id]) return;
  const link = new LinkSymbol(
    d,
    type,
    id,
    font,
    content.objects[srcId],
    content.objects[dstId],
    ref,
    dash,
    colour(sub[3] ?? ""),
    points(sub[2] ?? ""),
    sub[0] ?? "",
    sub[1] ?? "",
  );
  prepareLink(store, link);
  content.links[id] = link;
}

function readFree(store: ModelStore, d: Diagram, text: string): void {
  const c = symbolCursor.over(text);
  const ftype = c.hex(2);
  const id = c.hex(4);
  const x = signed(c.hex(4));
  const y = signed(c.hex(4));
  const w = c.hex(4);
  const h = c.hex(4);
  const dash = c.hex(1);
  const content = contentOf(d);
  if (content.links[id]) return;
  const head: FreeHead = { diagram: d, ftype, id, x, y, w, h, dash };
  if (ftype >= 128) {
    const rd = c.hex(1);
    const sfs = store.symbolFontStyles.get(c.hex(2));
    const sub = subFields(c);
    const pts = points(sub[4] ?? "");
    const line = new FreeLine(head, rd, sfs, colour(sub[3] ?? ""), pts, [
      sub[0] ?? "",
      sub[1] ?? "",
      sub[2] ?? "",
    ]);
    const part: Pt[] =
      ftype === FREE_ARC
        ? [
            { x, y },
            { x: x + w, y: y + h },
          ]
        : pts;
    line.hit = hitBoxes([part]);
    content.links[id] = line;
    content.widen(x, y, w, h);
    return;
  }
  const sfs = store.symbolFontStyles.get(c.hex(2));
  const lfs = store.lineFillStyles.get(c.hex(2));
  let raw = "";
  if (!c.done) {
    const n = c.hex(4);
    raw = c.rest();
    if (n < [...raw].length) raw = [...raw].slice(0, n).join("");
  }
  // The star is drawn in a square.
  if (ftype === 14) head.w = head.h = Math.min(w, h);
  const t = drawingText(raw);
  const r = new FreeRegion(head, sfs, lfs, t, dialogText(t));
  r.outline = outlineOf(ftype, r.w, r.h);
  content.links[id] = r;
  content.widen(x, y, r.w, r.h);
}

/** Reads one symbol field of a diagram record into the diagram. */
export function readSymbol(store: ModelStore, d: Diagram, type: number, text: string): void {
  if (OBJECT_TYPES.includes(type)) readBox(store, d, type, text);
  else if (LINK_TYPES.includes(type)) readLink(store, d, type, text);
  else if (type === SYM.free) readFree(store, d, text);
  // other field types (a later format's) are skipped
}

/**
 * The decoder's readers of diagram records: a broken symbol is reported
 * and left out; at the end mark the synonyms are numbered and complete(d)
 * is called.
 */
export function diagramReaders(store: ModelStore, complete: (d: Diagram) => void = () => {}): Required<DiagramReaders> {
  return {
    symbol(d, type, text) {
      try {
        readSymbol(store, d, type, text);
      } catch (e) {
        console.warn("diagram", d.id, "symbol of type", type, "left out:", e instanceof Error ? e.message : e);
      }
      return true;
    },
    end(d) {
      numberSynonyms(contentOf(d).objects);
      complete(d);
    },
  };
}
