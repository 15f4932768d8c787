// Result rows of a search: built from the server's pairs (object id, kind),
// ordered by kind and lettered A to Z in display order.
import type { Entity, Table } from "../decode/records";
import type { ModelStore } from "../decode/store";
import { symbolLinks, type SymbolLink } from "../dialogs/symbols";
import { containsKey, highlight } from "./highlight";

export type ResultKind = 1 | 2; // 1 entity, 2 table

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
  links: SymbolLink[];
}

/** The server's reply, kept only where it has the expected shape. */
export function readPairs(reply: unknown): [number, number][] {
  if (!Array.isArray(reply)) return [];
  return reply.filter(
    (p): p is [number, number] => Array.isArray(p) && p.length >= 2 && Number.isInteger(p[0]) && Number.isInteger(p[1]),
  );
}

function objectOf(store: ModelStore, id: number, kind: number): Entity | Table | undefined {
  if (kind === 1) return store.getKind(id, "entity");
  if (kind === 2) return store.getKind(id, "table");
  return undefined;
}

export function resultRow(store: ModelStore, obj: Entity | Table, key: string): ResultRow {
  const members = obj.kind === "entity" ? obj.attributes : obj.columns;
  const hits = members.filter((m) => containsKey(m.code, key) || containsKey(m.name, key));
  return {
    id: obj.id,
    kind: obj.kind === "entity" ? 1 : 2,
    letter: "",
    code: highlight(obj.code, key),
    name: highlight(obj.name, key),
    // Each text is highlighted before joining, so a break is never inside a match.
    attrCodes: hits.map((m) => highlight(m.code, key)).join("<br>"),
    attrNames: hits.map((m) => highlight(m.name, key)).join("<br>"),
    links: symbolLinks(store, obj),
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

/** The rows of a reply: pairs taken from the last to the first, then ordered and lettered. */
export function buildResults(store: ModelStore, pairs: [number, number][], key: string): ResultRow[] {
  const rows: ResultRow[] = [];
  for (let i = pairs.length - 1; i >= 0; i--) {
    const obj = objectOf(store, pairs[i][0], pairs[i][1]);
    if (obj) rows.push(resultRow(store, obj, key));
  }
  return letterRows(orderByKind(rows));
}
