// What a model file says about its objects, read straight from the XML, to
// compare with what the page shows.
import { readFileSync } from "node:fs";

export function xmlText(s: string): string {
  return s
    .replace(/&#x([0-9a-f]+);/gi, (_m, h: string) => String.fromCodePoint(parseInt(h, 16)))
    .replace(/&#(\d+);/g, (_m, d: string) => String.fromCodePoint(parseInt(d, 10)))
    .replace(/&lt;/g, "<")
    .replace(/&gt;/g, ">")
    .replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'")
    .replace(/&amp;/g, "&");
}

export interface XmlObject {
  name: string;
  code: string;
  inner: string;
}

function first(inner: string, tag: string): string {
  return xmlText(new RegExp(`<a:${tag}>([^<]*)</a:${tag}>`).exec(inner)?.[1] ?? "");
}

/** Every object of a kind (its defining element, not references to it), in file order. */
export function objects(xml: string, tag: string): XmlObject[] {
  const re = new RegExp(`<o:${tag} Id="[^"]*">([\\s\\S]*?)</o:${tag}>`, "g");
  return [...xml.matchAll(re)].map((m) => ({ name: first(m[1], "Name"), code: first(m[1], "Code"), inner: m[1] }));
}

/** The members of one collection of an object, e.g. the columns of a table. */
export function members(owner: XmlObject, collection: string, tag: string): XmlObject[] {
  const c = new RegExp(`<c:${collection}>([\\s\\S]*?)</c:${collection}>`).exec(owner.inner);
  return c ? objects(c[1], tag) : [];
}

export function readModel(path: string): string {
  return readFileSync(path, "utf8");
}

/** The server's search: the key, upper-cased, in the name, code or a member's name or code, upper-cased. */
export function matchesKey(o: XmlObject, list: XmlObject[], key: string): boolean {
  const k = key.toUpperCase();
  return [o.name, o.code, ...list.map((m) => m.name), ...list.map((m) => m.code)].some((t) => t.toUpperCase().includes(k));
}
