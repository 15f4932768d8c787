// Readers of the records shared by both model kinds and of the logical ones:
// domains, users, packages, entities with attributes and identifiers,
// relationships, inheritances, links and shortcuts.
import { buildCheck } from "./check";
import { Cursor } from "./cursor";
import { escapeHtml } from "../shared/escape";
import { NUMBER, TEXT, readFields, valueEntry, ways } from "./fields";
import {
  Attribute,
  Checked,
  Domain,
  Entity,
  Identifier,
  Inheritance,
  InheritanceLink,
  Join,
  Package,
  Relationship,
  Shortcut,
  TraceLink,
  User,
} from "./records";
import type { ModelStore } from "./store";

const DOMAIN_WAYS = ways([0, 1, TEXT], [2, 2, TEXT], [3, 4, NUMBER], [5, 7, TEXT], [8, 11, NUMBER]);
const USER_WAYS = ways([0, 1, TEXT]);
const PACKAGE_WAYS = ways([0, 3, TEXT], [4, 17, NUMBER]);
const ENTITY_WAYS = ways([0, 3, TEXT], [4, 6, NUMBER]);
const ATTRIBUTE_WAYS = ways([0, 4, TEXT], [5, 6, NUMBER], [7, 9, TEXT], [10, 12, NUMBER]);
const NAMED_WAYS = ways([0, 3, TEXT]);
const RELATIONSHIP_WAYS = ways([0, 6, TEXT]);
const TWO_WAYS = ways([0, 1, TEXT]);
const SHORTCUT_WAYS = ways([0, 2, TEXT]);

export function readDomain(c: Cursor): Domain {
  const d = new Domain(c.hex(4));
  readFields(c, d, DOMAIN_WAYS, { 12: (v) => d.values.push(valueEntry(v.rest())) });
  return d;
}

export function readUser(c: Cursor): User {
  const u = new User(c.hex(4));
  readFields(c, u, USER_WAYS);
  return u;
}

export function readPackage(c: Cursor, store: ModelStore): Package {
  const p = new Package(c.hex(4), c.hex(4));
  const diagramRef = (v: Cursor) => ({ id: v.hex(4), name: escapeHtml(v.rest()) });
  readFields(c, p, PACKAGE_WAYS, {
    20: (v) => p.diagrams.push(diagramRef(v)),
    21: (v) => p.children.push(v.hex(4)),
    22: (v) => (p.defaultDiagram = diagramRef(v)),
  });
  const dn = p.f[17];
  if (typeof dn === "number") store.displayChoice = dn;
  return p;
}

/**
 * Takes the domain named by a decimal id: its fields from dataType to
 * noSpace (domain tags 2 to 10) replace the record's own from tag `at`,
 * and the record shares the domain's value list.
 */
export function takeDomain(rec: Checked, v: Cursor, store: ModelStore, at: number): void {
  const raw = v.rest();
  if (!/^\d+$/.test(raw)) return;
  const d = store.domains.get(parseInt(raw, 10));
  if (!d) return;
  rec.domain = d;
  for (let i = 0; i <= 8; i++) rec.f[at + i] = d.f[2 + i];
  rec.values = d.values;
}

function readAttribute(c: Cursor, store: ModelStore): Attribute {
  const a = new Attribute(c.hex(4), c.hex(2));
  readFields(c, a, ATTRIBUTE_WAYS, {
    16: (v) => takeDomain(a, v, store, 4),
    17: (v) => {
      if (a.domain) return; // the domain's list is shared, never extended
      a.values.push(valueEntry(v.rest()));
    },
  });
  a.check = buildCheck(a, 7, false);
  return a;
}

/** A run of 4-digit ids, each looked up among the owner's members; unknown ids are left out. */
export function pickMembers<T>(v: Cursor, byId: Map<number, T>, out: T[]): void {
  while (!v.done) {
    const m = byId.get(v.hex(4));
    if (m) out.push(m);
  }
}

function readIdentifier(c: Cursor, owner: Entity): Identifier {
  const idf = new Identifier(c.hex(4), c.hex(1) === 1);
  readFields(c, idf, NAMED_WAYS, { 16: (v) => pickMembers(v, owner.attrById, idf.attrs) });
  return idf;
}

export function readEntity(c: Cursor, store: ModelStore): Entity {
  const e = new Entity(c.hex(4), c.hex(4));
  readFields(c, e, ENTITY_WAYS, {
    16: (v) => {
      const a = readAttribute(v, store);
      e.attributes.push(a);
      if (!e.attrById.has(a.id)) e.attrById.set(a.id, a);
    },
    17: (v) => e.identifiers.push(readIdentifier(v, e)),
  });
  return e;
}

export function readJoin(c: Cursor): Join {
  const j = new Join();
  readFields(c, j, TWO_WAYS);
  return j;
}

export function readRelationship(c: Cursor, store: ModelStore): Relationship {
  const id = c.hex(4);
  const flags = c.hex(3);
  const e1 = store.getKind(c.hex(4), "entity");
  const e2 = store.getKind(c.hex(4), "entity");
  const r = new Relationship(id, flags, e1, e2);
  readFields(c, r, RELATIONSHIP_WAYS, { 16: (v) => r.joins.push(readJoin(v)) });
  return r;
}

export function readInheritance(c: Cursor, store: ModelStore): Inheritance {
  const id = c.hex(4);
  const flags = c.hex(1);
  const inh = new Inheritance(id, flags, store.getKind(c.hex(4), "entity"));
  readFields(c, inh, TWO_WAYS);
  return inh;
}

export function readInheritanceLink(c: Cursor): InheritanceLink {
  return new InheritanceLink(c.hex(4));
}

export function readTraceLink(c: Cursor): TraceLink {
  return new TraceLink(c.hex(4));
}

export function readShortcut(c: Cursor, store: ModelStore): Shortcut {
  const s = new Shortcut(c.hex(4), c.hex(4));
  readFields(c, s, SHORTCUT_WAYS);
  const t = store.get(s.targetId);
  if (t) s.target = t;
  return s;
}
