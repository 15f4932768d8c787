// Fields of a record: 5 hexadecimal digits (length × 32 + tag), then the
// value. A long text arrives as several fields of one tag and is joined here.
import { escapeHtml } from "../shared/escape";
import type { Reader } from "./reader";

export type Field = string | number | undefined;

/** How the value of a tag is kept. */
export const TEXT = 1; // escaped for the page, appended
export const LINES = 2; // escaped, line feeds and spaces made visible, appended
export const NUMBER = 3; // decimal integer, replaces
export type Way = typeof TEXT | typeof LINES | typeof NUMBER;

/** Ways by tag; tags not listed are read and dropped. */
export type Ways = readonly (Way | undefined)[];

export interface HasFields {
  f: Field[];
}

/**
 * The tags a record kind reads itself (nested records, member lists): the
 * value lies between r.pos and r.valueEnd. Returns false to leave the tag
 * to the ways. A plain function, not a closure, so that reading a record
 * makes no functions.
 */
export type OwnTags<T> = (r: Reader, rec: T, tag: number) => boolean;

/**
 * Escaped as escapeHtml does, with line feeds as line breaks and spaces as
 * non-breaking spaces. One replacement with a function: it yields one flat
 * string, where replacing by a string yields a chain of pieces that would
 * live on in the store.
 */
export function escapeLines(v: string): string {
  return v.replace(/[&<>"'\n ]/g, (c) => (c === " " ? "&nbsp;" : c === "\n" ? "<br>" : escapeHtml(c)));
}

/** The characters escapeHtml changes, and for lines also line feed and space. */
function needsEscape(s: string, from: number, to: number, lines: boolean): boolean {
  for (let i = from; i < to; i++) {
    const c = s.charCodeAt(i);
    if (c === 38 || c === 60 || c === 62 || c === 34 || c === 39) return true;
    if (lines && (c === 10 || c === 32)) return true;
  }
  return false;
}

export function readFields<T extends HasFields>(r: Reader, end: number, rec: T, ways: Ways, own?: OwnTags<T>): void {
  const s = r.s;
  while (r.pos < end) {
    const tag = r.field(end);
    const valueEnd = r.valueEnd;
    if (own !== undefined && own(r, rec, tag)) {
      r.pos = valueEnd;
      continue;
    }
    const way = ways[tag];
    if (way === NUMBER) {
      const n = r.int();
      if (n === n) rec.f[tag] = n;
    } else if (way !== undefined) {
      const lines = way === LINES;
      let add = r.text(r.pos, valueEnd);
      if (needsEscape(s, r.pos, valueEnd, lines)) add = lines ? escapeLines(add) : escapeHtml(add);
      const old = rec.f[tag];
      rec.f[tag] = typeof old === "string" ? old + add : add;
    }
    r.pos = valueEnd;
  }
  rec.f = exact(rec.f);
}

/**
 * The list without the spare room that growing it left behind (room for
 * 17 after the first push): records live as long as the page, so they
 * keep exact copies (holes included) and the grown lists die young.
 */
export function exact<T>(list: T[]): T[] {
  return list.length === 0 ? list : list.slice();
}

/** Tags 0..n-1 all read the same way. */
export function ways(...spec: [from: number, to: number, way: Way][]): Way[] {
  const out: Way[] = [];
  for (const [from, to, way] of spec) for (let t = from; t <= to; t++) out[t] = way;
  return out;
}

export function str(v: Field): string {
  return v === undefined ? "" : String(v);
}

/** The raw value of one value-list field, split into (value, label), escaped. */
export function valueEntry(raw: string): [string, string] {
  const i = raw.indexOf("$1%F#");
  if (i < 0) return [escapeHtml(raw), ""];
  return [escapeHtml(raw.slice(0, i)), escapeHtml(raw.slice(i + 5))];
}
