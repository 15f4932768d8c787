// Fields of a record: 5 hexadecimal digits (length × 32 + tag), then the
// value. A long text arrives as several fields of one tag and is joined here.
import { escapeHtml } from "../shared/escape";
import type { Reader } from "./reader";

export type Field = string | number | undefined;

/** How the value of a tag is kept. */
export const TEXT = 1; // escaped for the page, appended
export const LINES = 2; // escaped, line feeds and spaces made visible, appended
export const NUMBER = 3; // decimal integer, replaces
export const OWN = 4; // read by the record kind itself (see OwnTags)
export type Way = typeof TEXT | typeof LINES | typeof NUMBER | typeof OWN;

/** Ways by tag; tags not listed are read and dropped. */
export type Ways = readonly (Way | undefined)[];

export interface HasFields {
  f: Field[];
}

/**
 * Reads the tags a record kind reads itself (nested records, member
 * lists), those its ways mark OWN: the value lies between r.pos and
 * r.valueEnd. Called for those tags only.
 */
export type OwnTags<T> = (r: Reader, rec: T, tag: number) => void;

/** Bits of CLASS: a character escapeHtml changes. */
export const ESCAPED = 1;
/** A character that escaping lines changes as well (line feed, space). */
export const LINE = 2;
/** A character beyond Latin-1. */
export const WIDE = 4;
/** The class bits of every UTF-16 code unit, so that one lookup replaces a chain of comparisons. */
export const CLASS = new Uint8Array(0x10000).fill(WIDE, 256);
for (const c of "&<>\"'") CLASS[c.charCodeAt(0)] = ESCAPED;
CLASS[10] = CLASS[32] = LINE;

/** What escaping makes of each character it changes. */
const REPLACEMENT: string[] = [];
REPLACEMENT[38] = "&amp;";
REPLACEMENT[60] = "&lt;";
REPLACEMENT[62] = "&gt;";
REPLACEMENT[34] = "&quot;";
REPLACEMENT[39] = "&#39;";
REPLACEMENT[10] = "<br>";
REPLACEMENT[32] = "&nbsp;";

/** The pieces of the text being escaped; emptied after each. */
const pieces: string[] = [];

/**
 * s[from, to) escaped as escapeHtml does (mask ESCAPED), or also with line
 * feeds as line breaks and spaces as non-breaking spaces (ESCAPED | LINE);
 * the text itself, sliced, when nothing in it changes. One pass: the
 * pieces between the characters replaced are joined at the end, which
 * yields one flat string, where adding them up would yield a chain of
 * pieces that lived on in the store.
 */
export function escapeAt(s: string, from: number, to: number, mask: number): string {
  let last = from;
  for (let i = from; i < to; i++) {
    const c = s.charCodeAt(i);
    if ((CLASS[c] & mask) !== 0) {
      if (i > last) pieces.push(s.slice(last, i));
      pieces.push(REPLACEMENT[c]);
      last = i + 1;
    }
  }
  if (last === from) return s.slice(from, to);
  if (to > last) pieces.push(s.slice(last, to));
  const out = pieces.join("");
  pieces.length = 0;
  return out;
}

/**
 * Reads the fields up to end into rec.f, each at its tag: the own tags may
 * write anywhere in it (a domain's fields land in those of its column).
 * The record keeps an exact copy (see exact).
 */
export function readFields<T extends HasFields>(r: Reader, end: number, rec: T, ways: Ways, own?: OwnTags<T>): void {
  const f: Field[] = [];
  rec.f = f;
  while (r.pos < end) {
    const tag = r.field(end);
    const valueEnd = r.valueEnd;
    const way = ways[tag];
    if (way === OWN) {
      if (own !== undefined) own(r, rec, tag);
    } else if (way === NUMBER) {
      const n = r.int();
      if (n === n) f[tag] = n;
    } else if (way !== undefined) {
      const add = r.escaped(r.pos, valueEnd, way === LINES);
      const old = f[tag];
      f[tag] = typeof old === "string" ? old + add : add;
    }
    r.pos = valueEnd;
  }
  rec.f = exact(f);
}

/** A shared empty list for records' lists that stay empty; never added to in place. */
export const NONE: readonly never[] = Object.freeze([]);

/** The list with x added: a new exact list of one for an empty one. */
export function addTo<T>(list: T[], x: T): T[] {
  if (list.length === 0) return [x];
  list.push(x);
  return list;
}

/** A list made by addTo at its exact length (lists of one already are). */
export function exactList<T>(list: T[]): T[] {
  return list.length <= 1 ? list : list.slice();
}

/**
 * The list without the spare room that growing it left behind (room for
 * 17 after the first push): records live as long as the page, so they
 * keep exact copies (holes included) and the grown lists die young.
 */
export function exact<T>(list: T[]): T[] {
  return list.length === 0 ? list : list.slice();
}

/**
 * Ways by tag from ways by property name: `tags` are a record type's tags
 * by name (see TAG in format.ts), so a name that the type has no tag for
 * does not compile. Properties not named are read and dropped.
 */
export function ways<T extends Record<string, number>>(tags: T, byName: { readonly [K in keyof T]?: Way }): Way[] {
  const out: Way[] = [];
  for (const name in tags) {
    const way = byName[name];
    if (way !== undefined) out[tags[name]] = way;
  }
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
