// Readers of the records shared by both model kinds and of the logical ones:
// domains, users, packages, entities with attributes and identifiers,
// relationships, inheritances, links and shortcuts. Each reads from r.pos
// up to end (see reader.ts).
import { buildCheck, hasCheck } from "./check";
import { escapeHtml } from "../shared/escape";
import { NUMBER, OWN, TEXT, Ways, addTo, exact, exactList, readFields, valueEntry, ways } from "./fields";
import { TAG } from "./format";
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

/** What attributes, columns and domains share: the data type and the check. */
export const CHECKED_WAYS = {
  dataType: TEXT,
  length: NUMBER,
  precision: NUMBER,
  lowValue: TEXT,
  highValue: TEXT,
  defaultValue: TEXT,
  characterCase: NUMBER,
  canNotModify: NUMBER,
  noSpace: NUMBER,
  listOfValues: OWN,
} as const;
const DOMAIN_WAYS = ways(TAG.domain, { ...CHECKED_WAYS, name: TEXT, code: TEXT, mandatory: NUMBER });
const USER_WAYS = ways(TAG.user, { name: TEXT, code: TEXT });
const PACKAGE_WAYS = ways(TAG.package, {
  name: TEXT,
  code: TEXT,
  stereoType: TEXT,
  comment: TEXT,
  entityCount: NUMBER,
  relationCount: NUMBER,
  inheritanceCount: NUMBER,
  inheritLinkCount: NUMBER,
  traceLinkCount: NUMBER,
  domainCount: NUMBER,
  userCount: NUMBER,
  sequenceCount: NUMBER,
  viewCount: NUMBER,
  referenceCount: NUMBER,
  vreferenceCount: NUMBER,
  tableCount: NUMBER,
  procedureCount: NUMBER,
  displayName: NUMBER,
  diagrams: OWN,
  packages: OWN,
  defaultDiagram: OWN,
});
const ENTITY_WAYS = ways(TAG.entity, {
  name: TEXT,
  code: TEXT,
  comment: TEXT,
  stereoType: TEXT,
  number: NUMBER,
  generate: NUMBER,
  parentEntity: NUMBER,
  attributes: OWN,
  identifiers: OWN,
});
const ATTRIBUTE_WAYS = ways(TAG.attribute, {
  ...CHECKED_WAYS,
  name: TEXT,
  code: TEXT,
  stereoType: TEXT,
  comment: TEXT,
  domain: OWN,
});
const IDENTIFIER_WAYS = ways(TAG.identifier, { name: TEXT, code: TEXT, stereoType: TEXT, comment: TEXT, attrs: OWN });
const RELATIONSHIP_WAYS = ways(TAG.relationship, {
  name: TEXT,
  code: TEXT,
  comment: TEXT,
  stereoType: TEXT,
  role1: TEXT,
  role2: TEXT,
  parentIdentifier: TEXT,
  joins: OWN,
});
const RELATIONSHIP_JOIN_WAYS = ways(TAG.relationshipJoin, { attrname1: TEXT, attrname2: TEXT });
const INHERITANCE_WAYS = ways(TAG.inheritance, { name: TEXT, code: TEXT });
const SHORTCUT_WAYS = ways(TAG.shortcut, { name: TEXT, code: TEXT, targetPackagePath: TEXT });

function domainTags(r: Reader, d: Domain, tag: number): void {
  if (tag !== TAG.domain.listOfValues) return;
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
    case TAG.package.diagrams:
      p.diagrams.push(diagramRef(r));
      return;
    case TAG.package.packages:
      p.children.push(r.hex(4, r.valueEnd));
      return;
    case TAG.package.defaultDiagram:
      p.defaultDiagram = diagramRef(r);
  }
}

export function readPackage(r: Reader, end: number): Package {
  const p = new Package(r.hex(4, end), r.hex(4, end));
  readFields(r, end, p, PACKAGE_WAYS, packageTags);
  const dn = p.f[TAG.package.displayName];
  if (typeof dn === "number") r.store.displayChoice = dn;
  return p;
}

/** The properties an attribute or column takes from its domain. */
const FROM_DOMAIN = [
  "dataType",
  "length",
  "precision",
  "lowValue",
  "highValue",
  "defaultValue",
  "characterCase",
  "canNotModify",
  "noSpace",
] as const;

/** The tags of a record type that has a domain and a check text (attribute, column). */
export type CheckedTags = Readonly<Record<(typeof FROM_DOMAIN)[number] | "domain" | "listOfValues", number>>;

/** How a record type takes its domain: pairs of a domain tag and the record's tag for the same property. */
export class DomainTags {
  readonly pairs: number[] = [];
  constructor(readonly tags: CheckedTags) {
    for (const name of FROM_DOMAIN) this.pairs.push(TAG.domain[name], tags[name]);
  }
}

/**
 * Takes the domain named by the decimal id of the current field: its
 * data type and check fields replace the record's own, and the record
 * shares the domain's value list.
 */
export function takeDomain(rec: Checked, r: Reader, by: DomainTags): void {
  if (r.pos < r.valueEnd && r.s.charCodeAt(r.pos) === 45) return; // digits only
  const id = r.int();
  if (id !== id) return;
  const d = r.store.domains.get(id);
  if (!d) return;
  rec.domain = d;
  const pairs = by.pairs;
  for (let i = 0; i < pairs.length; i += 2) rec.f[pairs[i + 1]] = d.f[pairs[i]];
  rec.values = d.values;
}

/**
 * The tags attributes and columns read themselves: the domain, whose
 * fields replace the record's own, and value-list entries, kept only
 * without a domain (the domain's list is shared, never extended).
 */
export function checkedTag(r: Reader, rec: Checked, tag: number, by: DomainTags): void {
  if (tag === by.tags.domain) takeDomain(rec, r, by);
  else if (tag === by.tags.listOfValues) {
    if (!rec.domain) addValue(rec, valueEntry(r.raw()));
  }
}

const ATTRIBUTE_DOMAIN = new DomainTags(TAG.attribute);
const attributeTags = (r: Reader, a: Attribute, tag: number) => checkedTag(r, a, tag, ATTRIBUTE_DOMAIN);

function readAttribute(r: Reader, end: number): Attribute {
  const a = new Attribute(r.hex(4, end), r.hex(2, end));
  readFields(r, end, a, ATTRIBUTE_WAYS, attributeTags);
  if (hasCheck(a, TAG.attribute)) a.check = buildCheck(a, TAG.attribute, false);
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
    if (tag !== TAG.identifier.attrs) return;
    idf.attrs = pickMembers(r, r.valueEnd, owner.attributes, () => owner.attrById, idf.attrs);
  });
  idf.attrs = exactList(idf.attrs);
  return idf;
}

function entityTags(r: Reader, e: Entity, tag: number): void {
  if (tag === TAG.entity.attributes) {
    e.attributes.push(readAttribute(r, r.valueEnd));
  } else if (tag === TAG.entity.identifiers) e.identifiers = addTo(e.identifiers, readIdentifier(r, r.valueEnd, e));
}

export function readEntity(r: Reader, end: number): Entity {
  const e = new Entity(r.hex(4, end), r.hex(4, end));
  readFields(r, end, e, ENTITY_WAYS, entityTags);
  e.attributes = exact(e.attributes);
  e.identifiers = exactList(e.identifiers);
  return e;
}

/** A join of a relationship, a reference or a view reference: its two ends by name or code. */
export function readJoin(r: Reader, end: number, joinWays: Ways): Join {
  const j = new Join();
  readFields(r, end, j, joinWays);
  return j;
}

function relationshipTags(r: Reader, rel: Relationship, tag: number): void {
  if (tag !== TAG.relationship.joins) return;
  rel.joins = addTo(rel.joins, readJoin(r, r.valueEnd, RELATIONSHIP_JOIN_WAYS));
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
  readFields(r, end, inh, INHERITANCE_WAYS);
  return inh;
}

/** The next id of a head whose later ids may be missing: 0 when the record ends before it. */
function optionalId(r: Reader, end: number): number {
  return r.pos + 4 <= end ? r.hex(4, end) : 0;
}

export function readInheritanceLink(r: Reader, end: number): InheritanceLink {
  return new InheritanceLink(r.hex(4, end), optionalId(r, end), optionalId(r, end));
}

export function readTraceLink(r: Reader, end: number): TraceLink {
  return new TraceLink(r.hex(4, end), optionalId(r, end), optionalId(r, end));
}

export function readShortcut(r: Reader, end: number): Shortcut {
  const s = new Shortcut(r.hex(4, end), r.hex(4, end));
  readFields(r, end, s, SHORTCUT_WAYS);
  const t = r.store.get(s.targetId);
  if (t) s.target = t;
  return s;
}
