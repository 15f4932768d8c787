// The data dictionary of a model or of one package (with the packages
// below it): per package its tables, views, references, procedures and
// sequences, or its entities, relationships and inheritances, as plain
// texts; the writers (dictwrite.ts) make HTML, Markdown and CSV of it.
import {
  attributeValue,
  columnValue,
  identifierMembers,
  keyMembers,
  referenceCardinality,
  relationshipCardinality,
  TAG,
  type Entity,
  type Inheritance,
  type ModelStore,
  type Package,
  type Procedure,
  type Reference,
  type Relationship,
  type Sequence,
  type Table,
  type View,
} from "../decode";
import type { Lang } from "../decode";
import { packageMembers, CATEGORY_OF_KIND } from "../dialogs/members";
import { toPlain } from "../shared/escape";
import type { Labels } from "../shared/lang";

/** A list of rows under a heading: columns, keys, indexes … */
export interface DictList {
  title: string;
  headers: string[];
  rows: string[][];
}

export interface DictObject {
  /** Unique in the document: the target of the table of contents' links. */
  anchor: string;
  name: string;
  code: string;
  comment: string;
  /** Facts shown as label and value before the lists. */
  facts: [string, string][];
  lists: DictList[];
  /** SQL texts under their titles: a view's query, triggers, a procedure's body. */
  sql: [string, string][];
}

export interface DictGroup {
  anchor: string;
  title: string;
  objects: DictObject[];
}

export interface DictPackage {
  anchor: string;
  /** Names from the root down, joined by " / ". */
  path: string;
  groups: DictGroup[];
}

export interface Dictionary {
  title: string;
  packages: DictPackage[];
  /** Tables and entities with their columns and attributes: the rows of the CSV file. */
  flat: { headers: string[]; rows: string[][] };
}

const L = {
  tables: ["Tables", "表"],
  views: ["Views", "视图"],
  references: ["References", "引用"],
  procedures: ["Procedures", "存储过程"],
  sequences: ["Sequences", "序列"],
  entities: ["Entities", "实体"],
  relationships: ["Relationships", "关系"],
  inheritances: ["Inheritances", "继承"],
  columns: ["Columns", "列"],
  attributes: ["Attributes", "属性"],
  keys: ["Keys", "键"],
  indexes: ["Indexes", "索引"],
  identifiers: ["Identifiers", "标识符"],
  triggers: ["Triggers", "触发器"],
  package: ["Package", "包"],
  table: ["Table", "表"],
  entity: ["Entity", "实体"],
  tableName: ["Table name", "表名称"],
  entityName: ["Entity name", "实体名称"],
  code: ["Code", "代码"],
  name: ["Name", "名称"],
  dataType: ["Data type", "数据类型"],
  length: ["Length", "长度"],
  mandatory: ["Mandatory", "强制"],
  primary: ["Primary", "主键"],
  foreign: ["Foreign", "外键"],
  defaultValue: ["Default", "默认值"],
  comment: ["Comment", "注释"],
  members: ["Members", "成员"],
  parentTable: ["Parent table", "父表"],
  childTable: ["Child table", "子表"],
  cardinality: ["Cardinality", "基数"],
  entity1: ["Entity 1", "实体 1"],
  entity2: ["Entity 2", "实体 2"],
  parent: ["Parent", "父实体"],
  children: ["Children", "子实体"],
  query: ["Query", "查询"],
  body: ["Definition", "定义"],
  yes: ["yes", "是"],
  title: ["Data dictionary", "数据字典"],
} satisfies Record<string, Labels>;

const COLUMN_HEADERS: Labels[] = [L.code, L.name, L.dataType, L.length, L.mandatory, L.primary, L.foreign, L.defaultValue, L.comment];

/** Store mark-up as plain text; no-break spaces of SQL texts become spaces. */
function plain(html: string): string {
  return toPlain(html).replace(/\u00a0/g, " ");
}

function packagePath(store: ModelStore, p: Package): string {
  const names: string[] = [];
  const seen = new Set<number>();
  for (let q: Package | undefined = p; q && !seen.has(q.id); q = q.pid >= 0 ? store.package(q.pid) : undefined) {
    seen.add(q.id);
    names.unshift(plain(q.name));
  }
  return names.join(" / ");
}

/** The package and every package below it, depth first in the tree's order. */
function packagesFrom(store: ModelStore, p: Package): Package[] {
  const out: Package[] = [];
  const seen = new Set<number>();
  const walk = (q: Package) => {
    if (seen.has(q.id)) return;
    seen.add(q.id);
    out.push(q);
    for (const id of q.children) {
      const c = store.package(id);
      if (c) walk(c);
    }
  };
  walk(p);
  return out;
}

export function buildDictionary(store: ModelStore, lang: Lang, packageId?: number): Dictionary {
  const t = (l: Labels) => l[lang];
  const yes = (b: boolean) => (b ? t(L.yes) : "");
  const top = packageId !== undefined ? store.package(packageId) : store.root;
  const packages: DictPackage[] = [];
  const flatRows: string[][] = [];
  const nameOf = (o: { name: string } | undefined) => (o ? plain(o.name) : "");
  /** A column's or an attribute's row: value reads a field by its tag. */
  const memberRow = (
    m: { code: string; name: string; comment: string; mandatory: boolean },
    value: (tag: number) => string,
    tags: { dataType: number; length: number; defaultValue: number },
    primary: boolean,
    foreign: boolean,
  ) => [plain(m.code), plain(m.name), plain(value(tags.dataType)), plain(value(tags.length)), yes(m.mandatory), yes(primary), yes(foreign), plain(value(tags.defaultValue)), plain(m.comment)];
  const base = (o: { id: number; name: string; code: string }, comment: string): DictObject => ({
    anchor: "o" + o.id,
    name: plain(o.name),
    code: plain(o.code),
    comment: plain(comment),
    facts: [],
    lists: [],
    sql: [],
  });

  const table = (path: string, o: Table): DictObject => {
    const d = base(o, o.comment);
    const rows = o.columns.map((c) => memberRow(c, (k) => columnValue(c, k, lang), TAG.column, c.primaryKey, c.foreignKey));
    for (const r of rows) flatRows.push([path, d.code, d.name, ...r]);
    d.lists.push({ title: t(L.columns), headers: COLUMN_HEADERS.map(t), rows });
    if (o.keys.length) d.lists.push({ title: t(L.keys), headers: [t(L.code), t(L.name), t(L.primary), t(L.members)], rows: o.keys.map((k) => [plain(k.code), plain(k.name), yes(k.primary), plain(keyMembers(k))]) });
    if (o.indexes.length) d.lists.push({ title: t(L.indexes), headers: [t(L.code), t(L.name), t(L.comment)], rows: o.indexes.map((x) => [plain(x.code), plain(x.name), plain(String(x.f[TAG.index.comment] ?? ""))]) });
    if (o.triggers.length) {
      d.lists.push({ title: t(L.triggers), headers: [t(L.code), t(L.name)], rows: o.triggers.map((x) => [plain(x.code), plain(x.name)]) });
      for (const x of o.triggers) if (x.text) d.sql.push([`${t(L.triggers)}: ${plain(x.code)}`, plain(x.text)]);
    }
    return d;
  };
  const view = (o: View): DictObject => {
    const d = base(o, o.comment);
    d.lists.push({ title: t(L.columns), headers: [t(L.code), t(L.name)], rows: o.columns.map((c) => [plain(c.code), plain(c.name)]) });
    if (o.sql) d.sql.push([t(L.query), plain(o.sql)]);
    return d;
  };
  const reference = (o: Reference): DictObject => {
    const d = base(o, String(o.f[TAG.reference.comment] ?? ""));
    d.facts.push([t(L.parentTable), nameOf(o.ptable)], [t(L.childTable), nameOf(o.ctable)], [t(L.cardinality), referenceCardinality(o)]);
    return d;
  };
  const procedure = (o: Procedure): DictObject => {
    const d = base(o, String(o.f[TAG.procedure.comment] ?? ""));
    if (o.text) d.sql.push([t(L.body), plain(o.text)]);
    return d;
  };
  const sequence = (o: Sequence): DictObject => base(o, "");
  const entity = (path: string, o: Entity): DictObject => {
    const d = base(o, o.comment);
    const rows = o.attributes.map((a) => memberRow(a, (k) => attributeValue(a, k, lang), TAG.attribute, a.primary, a.foreign));
    for (const r of rows) flatRows.push([path, d.code, d.name, ...r]);
    d.lists.push({ title: t(L.attributes), headers: COLUMN_HEADERS.map(t), rows });
    if (o.identifiers.length) d.lists.push({ title: t(L.identifiers), headers: [t(L.code), t(L.name), t(L.primary), t(L.members)], rows: o.identifiers.map((i) => [plain(i.code), plain(i.name), yes(i.primary), plain(identifierMembers(i))]) });
    return d;
  };
  const relationship = (o: Relationship): DictObject => {
    const d = base(o, o.comment);
    d.facts.push([t(L.entity1), nameOf(o.entity1)], [t(L.entity2), nameOf(o.entity2)], [t(L.cardinality), `${relationshipCardinality(o, 1)} – ${relationshipCardinality(o, 2)}`]);
    return d;
  };
  const children = new Map<number, string[]>();
  for (const o of store.objects.values()) {
    if (o.kind !== "inheritanceLink") continue;
    const e = store.getKind(o.entityId, "entity");
    if (!e) continue;
    const list = children.get(o.inheritanceId);
    if (list) list.push(plain(e.name));
    else children.set(o.inheritanceId, [plain(e.name)]);
  }
  const inheritance = (o: Inheritance): DictObject => {
    const d = base(o, "");
    d.facts.push([t(L.parent), nameOf(o.parent)], [t(L.children), (children.get(o.id) ?? []).join(", ")]);
    return d;
  };

  for (const p of top ? packagesFrom(store, top) : []) {
    const path = packagePath(store, p);
    const groups: DictGroup[] = [];
    const group = <K extends keyof typeof CATEGORY_OF_KIND>(kind: K, title: Labels, make: (o: never) => DictObject) => {
      const objs = packageMembers(store, p.id, CATEGORY_OF_KIND[kind]);
      if (objs.length) groups.push({ anchor: `p${p.id}-${kind}`, title: t(title), objects: objs.map((o) => make(o as never)) });
    };
    group("table", L.tables, (o: Table) => table(path, o));
    group("view", L.views, view);
    group("reference", L.references, reference);
    group("procedure", L.procedures, procedure);
    group("sequence", L.sequences, sequence);
    group("entity", L.entities, (o: Entity) => entity(path, o));
    group("relationship", L.relationships, relationship);
    group("inheritance", L.inheritances, inheritance);
    packages.push({ anchor: "p" + p.id, path, groups });
  }
  const logical = flatRows.length > 0 && packages.some((p) => p.groups.some((g) => g.anchor.endsWith("-entity")));
  return {
    title: `${t(L.title)}: ${top ? packagePath(store, top) : ""}`,
    packages,
    flat: { headers: [t(L.package), t(logical ? L.entity : L.table), t(logical ? L.entityName : L.tableName), ...COLUMN_HEADERS.map(t)], rows: flatRows },
  };
}
