// Texts the views show that are derived from records; language-dependent
// ones take the language index (0 English, 1 Chinese).
import type {
  Attribute,
  Entity,
  Identifier,
  Key,
  Procedure,
  Reference,
  Relationship,
  Sequence,
  Table,
  User,
  View,
} from "./records";
import { TAG } from "./format";
import type { ModelStore } from "./store";
import type { Lang } from "./valuecode";

export function numberText(r: Entity | Table): string {
  const n = r.f[r.kind === "entity" ? TAG.entity.number : TAG.table.number];
  return n === undefined ? "" : String(n);
}

/** "Y" unless the record carries a generate field at all. */
export function generateText(r: Entity | Table | View): string {
  const tag = TAG[r.kind].generate;
  return r.f[tag] === undefined ? "Y" : "N";
}

export function parentText(store: ModelStore, e: Entity): string {
  const pid = e.f[TAG.entity.parentEntity];
  if (pid === undefined) return "";
  const p = typeof pid === "number" ? store.getKind(pid, "entity") : undefined;
  return p ? p.name : "[ERROR]";
}

export function dimensionalText(r: Table | View, lang: Lang): string {
  const v = r.f[TAG[r.kind].dimensionalType];
  if (v === undefined || v === 0) return "";
  return v === 1 ? ["Fact", "事实表"][lang] : ["Dimension", "维度表"][lang];
}

const USAGE = [
  ["query only", "仅查询"],
  ["updatable", "可更新"],
  ["with check options", "带约束检查"],
];

export function usageText(v: View, lang: Lang): string {
  const u = v.f[TAG.view.usage];
  return USAGE[typeof u === "number" ? u : 0]?.[lang] ?? "";
}

const REF_CARDINALITY = ["0..1", "0..*", "1..1", "1..*"];

export function referenceCardinality(r: Reference): string {
  const c = r.f[TAG.reference.cardinality];
  return REF_CARDINALITY[typeof c === "number" ? c : 0] ?? "";
}

const UPDATE = [
  ["none", "无"],
  ["Restrict", "限制操作"],
];
const DELETE = [
  ["none", "无"],
  ["Restrict", "限制操作"],
  ["Cascade", "删除引用关系"],
  ["Set null", "改引用值为空"],
];

export function updateConstraintText(r: Reference, lang: Lang): string {
  const v = r.f[TAG.reference.updateConstraint];
  return UPDATE[typeof v === "number" ? v : 0]?.[lang] ?? "";
}

export function deleteConstraintText(r: Reference, lang: Lang): string {
  const v = r.f[TAG.reference.deleteConstraint];
  return DELETE[typeof v === "number" ? v : 0]?.[lang] ?? "";
}

const REL_CARDINALITY = ["0-1", "0-n", "1-1", "1-n"];

/** Cardinality of end 1 (bits 2-3) or end 2 (bits 0-1) with its roles. */
export function relationshipCardinality(r: Relationship, end: 1 | 2): string {
  const shift = end === 1 ? 2 : 0;
  const mark = end === 1 ? 1 : 2;
  let s = REL_CARDINALITY[(r.flags >> shift) & 3];
  if (((r.flags >> 4) & 3) === mark) s += "(dependent)";
  if (((r.flags >> 6) & 3) === mark) s += "(dominant)";
  return s;
}

export function identifierLabel(i: Identifier): string {
  return i.primary ? i.name + " &lt;pi&gt;" : i.name;
}

export function identifierMembers(i: Identifier): string {
  return i.attrs.map((a) => a.code).join(",");
}

export function keyLabel(k: Key): string {
  return k.primary ? k.name + " &lt;pk&gt;" : k.name;
}

export function keyMembers(k: Key): string {
  return k.columns.map((c) => c.code).join(",");
}

export function attributeCommentLine(a: Attribute): string {
  return (a.inherited ? "[inherited] " : "") + a.comment;
}

type Packaged = Entity | Table | View | Procedure | Sequence;

/** Names of the packages below the root down to the record's own, each followed by "/". */
export function packagePath(store: ModelStore, r: Packaged): string {
  const names: string[] = [];
  const seen = new Set<number>();
  let p = store.package(r.pid);
  while (p && p !== store.root && !seen.has(p.id)) {
    seen.add(p.id);
    names.unshift(p.name + "/");
    p = store.package(p.pid);
  }
  return names.join("");
}

export function ownPackageName(store: ModelStore, r: Packaged): string {
  return store.package(r.pid)?.name ?? "";
}

type Owned = Table | View | Procedure | Sequence | { kind: "index" | "trigger"; f: (string | number | undefined)[] };

const OWNER_TAG: Record<Owned["kind"], number> = {
  table: TAG.table.owner,
  view: TAG.view.owner,
  procedure: TAG.procedure.user,
  sequence: TAG.sequence.owner,
  index: TAG.index.user,
  trigger: TAG.trigger.user,
};

export function owner(store: ModelStore, r: Owned): User | undefined {
  const id = r.f[OWNER_TAG[r.kind]];
  return typeof id === "number" ? store.users.get(id) : undefined;
}
