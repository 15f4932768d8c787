// Result rows of a search: built from the server's answer (each object with
// the places where the keyword was found), ordered by kind and lettered A
// to Z in display order.
import type { Attribute, Column, Entity, Procedure, Table, Trigger, View, ViewColumn } from "../decode/records";
import type { ModelStore } from "../decode/store";
import { escapeHtml, toPlain } from "../shared/escape";
import { symbolLinks, type SymbolLink } from "../dialogs/symbols";
import { containsKey, highlight } from "./highlight";

export type ResultKind = 1 | 2 | 3 | 4; // entity, table, view, procedure
export type Where = "name" | "code" | "comment" | "sql";
const WHERE: readonly Where[] = ["name", "code", "comment", "sql"];

/** One object of the server's answer: where the keyword was found, as [where, member id]. */
export interface Hit {
  id: number;
  type: number;
  found: [Where, number][];
}

/** Member 0 is the object itself; -1 one of its attributes or columns that the server does not name. */
export const OWN = 0;
export const UNNAMED_MEMBER = -1;

type Searched = Entity | Table | View | Procedure;
type Member = Attribute | Column | Trigger | ViewColumn;

/** One place of a row: the member it is in (none for the object itself) and a piece of the text around the keyword. */
export interface Found {
  where: Where;
  member?: Member;
  /** Page mark-up, highlighted: the text around the keyword, for comments and SQL. */
  excerpt: string;
}

export interface ResultRow {
  id: number;
  kind: ResultKind;
  /** "A" to "Z" for the first 26 rows, else empty. */
  letter: string;
  /** Page mark-up, highlighted. */
  code: string;
  name: string;
  attrCodes: string;
  attrNames: string;
  found: Found[];
  links: SymbolLink[];
}

/** The server's answer, kept only where it has the expected shape. */
export function readHits(reply: unknown): Hit[] {
  if (!Array.isArray(reply)) return [];
  const hits: Hit[] = [];
  for (const h of reply) {
    if (!h || typeof h !== "object" || !Number.isInteger(h.id) || !Number.isInteger(h.type)) continue;
    const found = Array.isArray(h.found)
      ? h.found.filter(
          (p: unknown): p is [Where, number] =>
            Array.isArray(p) && WHERE.includes(p[0] as Where) && Number.isInteger(p[1]),
        )
      : [];
    hits.push({ id: h.id, type: h.type, found });
  }
  return hits;
}

const KIND_OF_TYPE = { 1: "entity", 2: "table", 3: "view", 4: "procedure" } as const;

function objectOf(store: ModelStore, id: number, type: number): Searched | undefined {
  const kind = KIND_OF_TYPE[type as ResultKind];
  return kind ? store.getKind(id, kind) : undefined;
}

/** Attributes, columns or view columns: the members shown in the code and name cells. */
function fieldsOf(obj: Searched): readonly (Attribute | Column | ViewColumn)[] {
  if (obj.kind === "entity") return obj.attributes;
  if (obj.kind === "procedure") return [];
  return obj.columns;
}

function memberOf(obj: Searched, id: number): Member | undefined {
  const inList = (list: readonly Member[]) => list.find((m) => m.id === id);
  if (obj.kind === "table") return inList(obj.columns) ?? inList(obj.triggers);
  return inList(fieldsOf(obj));
}

function textAt(obj: Searched | Member, where: Where): string {
  switch (where) {
    case "name":
      return obj.name;
    case "code":
      return obj.code;
    case "comment":
      return "comment" in obj ? obj.comment : "";
    case "sql":
      return obj.kind === "view" ? obj.sql : "text" in obj ? obj.text : "";
  }
}

const BEFORE = 32;
const AFTER = 56;

/**
 * The text around the first occurrence of key in the shown text of the
 * mark-up, on one line, escaped and highlighted; the whole text when short.
 */
export function excerpt(markup: string, key: string): string {
  const plain = toPlain(markup).replace(/\s+/g, " ").trim();
  const at = Math.max(0, plain.toLowerCase().indexOf(key.toLowerCase()));
  const from = at > BEFORE ? at - BEFORE : 0;
  const to = Math.min(plain.length, at + key.length + AFTER);
  const piece = (from > 0 ? "…" : "") + plain.slice(from, to) + (to < plain.length ? "…" : "");
  return highlight(escapeHtml(piece), key);
}

function found(obj: Searched, hit: [Where, number], key: string): Found | undefined {
  const [where, memberId] = hit;
  if (memberId === UNNAMED_MEMBER) return undefined; // shown by the code and name cells alone
  const member = memberId === OWN ? undefined : memberOf(obj, memberId);
  if (memberId !== OWN && !member) return undefined;
  const long = where === "comment" || where === "sql";
  return { where, member, excerpt: long ? excerpt(textAt(member ?? obj, where), key) : "" };
}

function linksOf(store: ModelStore, obj: Searched): SymbolLink[] {
  // Procedures have symbols only where the diagram reader gives them some.
  const symbols = (obj as { symbols?: unknown[] }).symbols;
  return Array.isArray(symbols) ? symbolLinks(store, { symbols } as Table) : [];
}

export function resultRow(store: ModelStore, obj: Searched, key: string, places: [Where, number][] = []): ResultRow {
  // The members named by the answer, and those it does not name whose code or name holds the key.
  const named = new Set(places.filter(([, m]) => m > 0).map(([, m]) => m));
  const unnamed = places.length === 0 || places.some(([, m]) => m === UNNAMED_MEMBER);
  const hits = fieldsOf(obj).filter(
    (m) => named.has(m.id) || (unnamed && (containsKey(m.code, key) || containsKey(m.name, key))),
  );
  return {
    id: obj.id,
    kind: obj.kind === "entity" ? 1 : obj.kind === "table" ? 2 : obj.kind === "view" ? 3 : 4,
    letter: "",
    code: highlight(obj.code, key),
    name: highlight(obj.name, key),
    // Each text is highlighted before joining, so a break is never inside a match.
    attrCodes: hits.map((m) => highlight(m.code, key)).join("<br>"),
    attrNames: hits.map((m) => highlight(m.name, key)).join("<br>"),
    found: places.map((p) => found(obj, p, key)).filter((f): f is Found => !!f),
    links: linksOf(store, obj),
  };
}

/**
 * For each position from the first, every later row with a smaller kind is
 * exchanged with the row at that position at once: entities come first.
 */
export function orderByKind<T extends { kind: number }>(rows: T[]): T[] {
  for (let i = 0; i < rows.length; i++) {
    for (let j = i + 1; j < rows.length; j++) {
      if (rows[j].kind < rows[i].kind) [rows[i], rows[j]] = [rows[j], rows[i]];
    }
  }
  return rows;
}

export function letterRows(rows: ResultRow[]): ResultRow[] {
  rows.forEach((r, i) => (r.letter = i < 26 ? String.fromCharCode(65 + i) : ""));
  return rows;
}

/** The rows of an answer, in its order, then ordered by kind and lettered. */
export function buildResults(store: ModelStore, hits: Hit[], key: string): ResultRow[] {
  const rows: ResultRow[] = [];
  for (const h of hits) {
    const obj = objectOf(store, h.id, h.type);
    if (obj) rows.push(resultRow(store, obj, key, h.found));
  }
  return letterRows(orderByKind(rows));
}
