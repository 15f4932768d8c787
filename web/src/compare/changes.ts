// The server's comparison of two uploads of the open model, read and laid
// onto the object store of the version shown: each change is found as an
// object of the store where it can be, grouped under its table, entity,
// diagram or package, and counted by kind; the added and changed objects
// give the marks of the diagrams.
import type { Attribute, Column, Diagram, Domain, Identifier, Index, Key, ModelObject, Package, Trigger } from "../decode/records";
import type { ModelStore } from "../decode/store";
import { contentOf, type AnySymbol } from "../diagram/types";
import { toPlain } from "../shared/escape";

export type ChangeType = "added" | "removed" | "changed";
export const CHANGE_TYPES: readonly ChangeType[] = ["added", "removed", "changed"];

export interface Change {
  change: ChangeType;
  /** "table", "column", "symbol", ...; "model" for the model itself. */
  kind: string;
  /** Codes (names where there is none) from the package below the model down to the object. */
  path: string[];
  objectId: string;
  /** Name → [old, new]. */
  properties: { [name: string]: [string, string] };
}

export interface Counts {
  added: number;
  removed: number;
  changed: number;
}

export interface Comparison {
  summary: { [kind: string]: Counts };
  changes: Change[];
}

const isText = (v: unknown): v is string => typeof v === "string";

function readChange(v: unknown): Change | undefined {
  if (typeof v !== "object" || v === null) return undefined;
  const c = v as { [k: string]: unknown };
  if (!CHANGE_TYPES.includes(c.change as ChangeType) || !isText(c.kind) || !Array.isArray(c.path) || !c.path.every(isText)) return undefined;
  const properties: Change["properties"] = {};
  if (typeof c.properties === "object" && c.properties !== null) {
    for (const [name, pair] of Object.entries(c.properties)) {
      if (Array.isArray(pair) && pair.length === 2 && isText(pair[0]) && isText(pair[1])) properties[name] = [pair[0], pair[1]];
    }
  }
  return { change: c.change as ChangeType, kind: c.kind, path: c.path, objectId: isText(c.objectId) ? c.objectId : "", properties };
}

/**
 * The server's reply, kept where it has the expected shape; the counts are
 * made from the changes kept, so that they always agree with the list.
 */
export function readComparison(reply: unknown): Comparison | undefined {
  if (typeof reply !== "object" || reply === null || !Array.isArray((reply as { changes?: unknown }).changes)) return undefined;
  const changes: Change[] = [];
  for (const v of (reply as { changes: unknown[] }).changes) {
    const c = readChange(v);
    if (c) changes.push(c);
  }
  return { summary: countByKind(changes), changes };
}

/** Added, removed and changed per kind, the kinds in the order first met. */
export function countByKind(changes: readonly Change[]): { [kind: string]: Counts } {
  const out: { [kind: string]: Counts } = {};
  for (const c of changes) (out[c.kind] ??= { added: 0, removed: 0, changed: 0 })[c.change]++;
  return out;
}

/** The kinds that live inside a table or an entity, with their owner's kind. */
export const MEMBER_OWNER: { readonly [kind: string]: "table" | "entity" } = {
  column: "table",
  key: "table",
  index: "table",
  trigger: "table",
  attribute: "entity",
  identifier: "entity",
};

/** What a path element names: the code, else the name. */
function labelOf(o: { code: string; name: string }): string {
  const code = toPlain(o.code);
  return code !== "" ? code : toPlain(o.name);
}

/** What a change can name: the store's objects, the members of tables and entities, domains. */
export type Found = ModelObject | Column | Key | Index | Trigger | Attribute | Identifier | Domain;

type Named = Found & { code: string; name: string };

function hasLabel(o: Found): o is Named {
  return "code" in o && "name" in o;
}

/** Where a change lands in the store of the version shown. */
export interface Located {
  /** The changed object itself. */
  object?: Found;
  /** What a diagram shows of it: the object, its table or entity, or the object a symbol shows. */
  shown?: ModelObject;
  /** The diagram a symbol belongs to. */
  diagram?: Diagram;
}

/** Finds the objects that the comparison's paths name in one version's store. */
export class StorePaths {
  /** kind, line feed, label → the objects, in store order. */
  private readonly byLabel = new Map<string, Named[]>();
  private readonly diagramPackage = new Map<number, Package>();

  constructor(private readonly store: ModelStore) {
    const add = (o: Named) => {
      const key = o.kind + "\n" + labelOf(o);
      const list = this.byLabel.get(key);
      if (list) list.push(o);
      else this.byLabel.set(key, [o]);
    };
    for (const o of store.objects.values()) {
      if (o.kind === "package") for (const d of o.diagrams) if (!this.diagramPackage.has(d.id)) this.diagramPackage.set(d.id, o);
      if (hasLabel(o)) add(o);
    }
    for (const d of store.domains.values()) add(d);
  }

  /** The codes of the packages an object is in, from below the model down. */
  private packagePath(o: Found): string[] | undefined {
    let p = o.kind === "diagram" ? this.diagramPackage.get(o.id) : "pid" in o ? this.store.package(o.pid) : undefined;
    if (!p && o.kind !== "diagram" && !("pid" in o)) return undefined;
    const out: string[] = [];
    for (let n = 0; p && p !== this.store.root && n < 100; n++) {
      out.unshift(labelOf(p));
      p = this.store.package(p.pid);
    }
    return out;
  }

  /** The object of a kind at a path of packages and its label; the first of the label when the packages do not tell. */
  find(kind: string, path: readonly string[]): Found | undefined {
    if (path.length === 0) return kind === "model" ? this.store.root : undefined;
    const same = this.byLabel.get(kind + "\n" + path[path.length - 1]) ?? [];
    if (same.length <= 1) return same[0];
    const want = path.slice(0, -1).join("\n");
    return same.find((o) => this.packagePath(o)?.join("\n") === want) ?? same[0];
  }

  /** The store's objects a change names. */
  locate(c: Change): Located {
    const owner = MEMBER_OWNER[c.kind];
    const last = c.path[c.path.length - 1];
    if (owner) {
      const found = this.find(owner, c.path.slice(0, -1));
      const o = found?.kind === "table" || found?.kind === "entity" ? found : undefined;
      const lists: Found[][] =
        o?.kind === "table" ? [o.columns, o.keys, o.indexes, o.triggers] : o?.kind === "entity" ? [o.attributes, o.identifiers] : [];
      let member: Found | undefined;
      for (const list of lists) member ??= list.find((m) => m.kind === c.kind && hasLabel(m) && labelOf(m) === last);
      return { object: member, shown: o };
    }
    if (c.kind === "symbol") {
      const d = this.find("diagram", c.path.slice(0, -1));
      const diagram = d?.kind === "diagram" ? d : undefined;
      const symbol = diagram ? symbolShowing(this.store, diagram, last) : undefined;
      const shown = symbol && (symbol.kind === "object" || symbol.kind === "link") ? this.store.resolve(symbol.ref) : undefined;
      return { shown, diagram };
    }
    const o = this.find(c.kind, c.path);
    return { object: o, shown: o && this.store.get(o.id) === o ? (o as ModelObject) : undefined };
  }
}

/** The symbol of a diagram that shows an object of that label. */
function symbolShowing(store: ModelStore, d: Diagram, label: string): AnySymbol | undefined {
  const c = contentOf(d);
  for (const list of [c.objects, c.links]) {
    for (const s of list) {
      if (!s || (s.kind !== "object" && s.kind !== "link")) continue;
      const o = store.resolve(s.ref);
      if (o && hasLabel(o) && labelOf(o) === label) return s;
    }
  }
  return undefined;
}

/** A heading of the list: the table, entity, diagram or package whose changes follow. */
export interface Group {
  /** "table", "entity", "diagram", "package" or "model". */
  kind: string;
  path: string[];
  changes: Change[];
}

/** The group a change goes under: members under their owner, symbols under their diagram, the rest under their package. */
export function groupOf(c: Change): { kind: string; path: string[] } {
  const owner = MEMBER_OWNER[c.kind];
  if (owner) return { kind: owner, path: c.path.slice(0, -1) };
  if (c.kind === "symbol") return { kind: "diagram", path: c.path.slice(0, -1) };
  if (c.kind === "table" || c.kind === "entity" || c.kind === "diagram" || c.kind === "package") return { kind: c.kind, path: c.path };
  if (c.kind === "model" || c.path.length <= 1) return { kind: "model", path: [] };
  return { kind: "package", path: c.path.slice(0, -1) };
}

/** The changes under their groups, groups in the order first met; only the kinds kept by the filter. */
export function groupChanges(changes: readonly Change[], keep: (kind: string) => boolean = () => true): Group[] {
  const groups = new Map<string, Group>();
  for (const c of changes) {
    if (!keep(c.kind)) continue;
    const g = groupOf(c);
    const key = g.kind + "\n" + g.path.join("\n");
    const found = groups.get(key);
    if (found) found.changes.push(c);
    else groups.set(key, { ...g, changes: [c] });
  }
  return [...groups.values()];
}

export type Mark = "added" | "changed";

/**
 * The marks of the version shown, by object id: added objects, and
 * changed ones; a table or entity whose members changed, were added or
 * were removed counts as changed. Symbols added to a diagram mark nothing:
 * their object is the same.
 */
export function marksOf(paths: StorePaths, changes: readonly Change[]): Map<number, Mark> {
  const marks = new Map<number, Mark>();
  for (const c of changes) {
    if (c.kind === "symbol" || c.kind === "model") continue;
    if (MEMBER_OWNER[c.kind]) {
      const owner = paths.locate(c).shown;
      if (owner && !marks.has(owner.id)) marks.set(owner.id, "changed");
      continue;
    }
    if (c.change === "removed") continue;
    const o = paths.locate(c).shown;
    if (o && marks.get(o.id) !== "added") marks.set(o.id, c.change);
  }
  return marks;
}
