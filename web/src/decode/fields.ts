// Fields of a record: 5 hexadecimal digits (length × 32 + tag), then the
// value. A long text arrives as several fields of one tag and is joined here.
import { escapeHtml } from "../shared/escape";
import { Cursor } from "./cursor";

export type Field = string | number | undefined;

/** How the value of a tag is kept. */
export const TEXT = 1; // escaped for the page, appended
export const LINES = 2; // escaped, line feeds and spaces made visible, appended
export const NUMBER = 3; // decimal integer, replaces
export type Way = typeof TEXT | typeof LINES | typeof NUMBER;

/** Ways by tag; tags not listed are read and dropped. */
export type Ways = readonly (Way | undefined)[];

export type NestedReaders = { [tag: number]: (c: Cursor) => void };

export interface HasFields {
  f: Field[];
}

export function escapeLines(v: string): string {
  return escapeHtml(v).replace(/\n/g, "<br>").replace(/ /g, "&nbsp;");
}

export function readFields(c: Cursor, rec: HasFields, ways: Ways, nested?: NestedReaders): void {
  while (!c.done) {
    const h = c.hex(5);
    const len = Math.floor(h / 32);
    const tag = h % 32;
    const own = nested?.[tag];
    if (own) {
      own(c.sub(len));
      continue;
    }
    const way = ways[tag];
    const v = c.take(len);
    if (way === undefined) continue;
    if (way === NUMBER) {
      if (/^-?\d+$/.test(v)) rec.f[tag] = parseInt(v, 10);
      continue;
    }
    const add = way === LINES ? escapeLines(v) : escapeHtml(v);
    const old = rec.f[tag];
    rec.f[tag] = typeof old === "string" ? old + add : add;
  }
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
