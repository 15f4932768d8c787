// Readers of the records shared by both model kinds and of the logical ones:
// domains, users, packages, entities with attributes and identifiers,
// relationships, inheritances, links and shortcuts. Each reads from r.pos
// up to end (see reader.ts).
import { buildCheck, hasCheck } from "./check";
import { escapeHtml } from "../shared/escape";
import { NUMBER, OWN, TEXT, addTo, exact, exactList, readFields, valueEntry, ways } from "./fields";
import type { Reader } from "./reader";
import {
  Attribute,
  Checked,
  DiagramRef,
  Domain,
  Entity,
  Identifier,
  Inheritance,
  InheritanceLink,
  Join,
  NO_VALUES,
  Package,
  Relationship,
  Shortcut,
  TraceLink,
  User,
} from "./records";

const DOMAIN_WAYS = ways([0, 1, TEXT], [2, 2, TEXT], [3, 4, NUMBER], [5, 7, TEXT], [8, 11, NUMBER], [12, 12, OWN]);
const USER_WAYS = ways([0, 1, TEXT]);
const PACKAGE_WAYS = ways([0, 3, TEXT], [4, 17, NUMBER], [20, 22, OWN]);
const ENTITY_WAYS = ways([0, 3, TEXT], [4, 6, NUMBER], [16, 17, OWN]);
const ATTRIBUTE_WAYS = ways([0, 4, TEXT], [5, 6, NUMBER], [7, 9, TEXT], [10, 12, NUMBER], [16, 17, OWN]);
const IDENTIFIER_WAYS = ways([0, 3, TEXT], [16, 16, OWN]);
const RELATIONSHIP_WAYS = ways([0, 6, TEXT], [16, 16, OWN]);
const TWO_WAYS = ways([0, 1, TEXT]);
const SHORTCUT_WAYS = ways([0, 2, TEXT]);

function domainTags(r: Reader, d: Domain, tag: number): void {
  if (tag !== 12) return;
  d.values.push(valueEntry(r.raw()));
}

export function readDomain(r: Reader, end: number): Domain {
  const d = new Domain(r.hex(4, end));
  readFields(r, end, d, DOMAIN_WAYS, domainTags);
  return d;
}

export function readUser(r: Reader, end: number): User {
  const u = new User(r.hex(4, end));
  readFields(r, end, u, USER_WAYS);
  return u;
}

function diagramRef(r: Reader): DiagramRef {
  const id = r.hex(4, r.valueEnd);
  return { id, name: escapeHtml(r.raw()) };
}

function packageTags(r: Reader, p: Package, tag: number): void {
  switch (tag) {
    case 20:
      p.diagrams.push(diagramRef(r));
      return;
    case 21:
      p.children.push(r.hex(4, r.valueEnd));
      return;
    case 22:
      p.defaultDiagram = diagramRef(r);
  }
}

export function readPackage(r: Reader, end: number): Package {
  const p = new Package(r.hex(4, end), r.hex(4, end));
  readFields(r, end, p, PACKAGE_WAYS, packageTags);
  const dn = p.f[17];
  if (typeof dn === "number") r.store.displayChoice = dn;
  return p;
}

/**
 * Takes the domain named by the decimal id of the current field: its
 * fields from dataType to noSpace (domain tags 2 to 10) replace the
 * record's own from tag `at`, and the record shares the domain's value list.
 */
export function takeDomain(rec: Checked, r: Reader, at: number): void {
  if (r.pos < r.valueEnd && r.s.charCodeAt(r.pos) === 45) return; // digits only
  const id = r.int();
  if (id !== id) return;
  const d = r.store.domains.get(id);
  if (!d) return;
  rec.domain = d;
  for (let i = 0; i <= 8; i++) rec.f[at + i] = d.f[2 + i];
  rec.values = d.values;
}

/**
 * The tags attributes and columns share: 16 names the domain, whose fields
 * go to the record's own from tag `at`; 17 is a value-list entry, kept
 * only without a domain (the domain's list is shared, never extended).
 */
export function checkedTag(r: Reader, rec: Checked, tag: number, at: number): void {
  if (tag === 16) takeDomain(rec, r, at);
  else if (tag === 17) {
    if (!rec.domain) addValue(rec, valueEntry(r.raw()));
  }
}

const attributeTags = (r: Reader, a: Attribute, tag: number) => checkedTag(r, a, tag, 4);

function readAttribute(r: Reader, end: number): Attribute {
  const a = new Attribute(r.hex(4, end), r.hex(2, end));
  readFields(r, end, a, ATTRIBUTE_WAYS, attributeTags);
  if (hasCheck(a, 7)) a.check = buildCheck(a, 7, false);
  return a;
}

/** Adds a value-list entry to a record's own list. */
export function addValue(rec: Checked, entry: [string, string]): void {
  if (rec.values === NO_VALUES) rec.values = [entry];
  else rec.values.push(entry);
}

/** Members this many or fewer are searched in order rather than looked up in a map. */
const FEW = 32;

/**
 * A run of 4-digit ids up to end, each looked up among the owner's
 * members read so far (the first with the id); unknown ids are left out.
 * Returns out with the members added (see addTo).
 */
export function pickMembers<T extends { id: number }>(
  r: Reader,
  end: number,
  members: readonly T[],
  byId: () => Map<number, T>,
  out: T[],
): T[] {
  const map = members.length > FEW ? byId() : undefined;
  while (r.pos < end) {
    const id = r.hex(4, end);
    let m: T | undefined;
    if (map) m = map.get(id);
    else for (let i = 0; i < members.length && !m; i++) if (members[i].id === id) m = members[i];
    if (m) out = addTo(out, m);
  }
  return out;
}

function readIdentifier(r: Reader, end: number, owner: Entity): Identifier {
  const idf = new Identifier(r.hex(4, end), r.hex(1, end) === 1);
  readFields(r, end, idf, IDENTIFIER_WAYS, (r, idf, tag) => {
    if (tag !== 16) return;
    idf.attrs = pickMembers(r, r.valueEnd, owner.attributes, () => owner.attrById, idf.attrs);
  });
  idf.attrs = exactList(idf.attrs);
  return idf;
}

function entityTags(r: Reader, e: Entity, tag: number): void {
  if (tag === 16) {
    e.attributes.push(readAttribute(r, r.valueEnd));
  } else if (tag === 17) e.identifiers = addTo(e.identifiers, readIdentifier(r, r.valueEnd, e));
}

export function readEntity(r: Reader, end: number): Entity {
  const e = new Entity(r.hex(4, end), r.hex(4, end));
  readFields(r, end, e, ENTITY_WAYS, entityTags);
  e.attributes = exact(e.attributes);
  e.identifiers = exactList(e.identifiers);
  return e;
}

export function readJoin(r: Reader, end: number): Join {
  const j = new Join();
  readFields(r, end, j, TWO_WAYS);
  return j;
}

function relationshipTags(r: Reader, rel: Relationship, tag: number): void {
  if (tag !== 16) return;
  rel.joins = addTo(rel.joins, readJoin(r, r.valueEnd));
}

export function readRelationship(r: Reader, end: number): Relationship {
  const store = r.store;
  const id = r.hex(4, end);
  const flags = r.hex(3, end);
  const e1 = store.getKind(r.hex(4, end), "entity");
  const e2 = store.getKind(r.hex(4, end), "entity");
  const rel = new Relationship(id, flags, e1, e2);
  readFields(r, end, rel, RELATIONSHIP_WAYS, relationshipTags);
  rel.joins = exactList(rel.joins);
  return rel;
}

export function readInheritance(r: Reader, end: number): Inheritance {
  const id = r.hex(4, end);
  const flags = r.hex(1, end);
  const inh = new Inheritance(id, flags, r.store.getKind(r.hex(4, end), "entity"));
  readFields(r, end, inh, TWO_WAYS);
  return inh;
}

export function readInheritanceLink(r: Reader, end: number): InheritanceLink {
  return new InheritanceLink(r.hex(4, end));
}

export function readTraceLink(r: Reader, end: number): TraceLink {
  return new TraceLink(r.hex(4, end));
}

export function readShortcut(r: Reader, end: number): Shortcut {
  const s = new Shortcut(r.hex(4, end), r.hex(4, end));
  readFields(r, end, s, SHORTCUT_WAYS);
  const t = r.store.get(s.targetId);
  if (t) s.target = t;
  return s;
}
