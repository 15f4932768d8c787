// The relations of a table or an entity, for its dialog: the references
// (relationships) that start or end at it, each with the object at the
// other end, the joins and the cardinality, and links to both.
import { referenceCardinality, relationshipCardinality } from "../decode/derived";
import { str } from "../decode/fields";
import type { Entity, Join, ModelObject, Reference, Relationship, Table } from "../decode/records";
import type { ModelStore } from "../decode/store";
import type { DetailEvent } from "../shared/events";
import type { Labels } from "../shared/lang";
import { codeName } from "./detail";
import type { Grid } from "./grid";

/** "out": this object refers to the other (the child of a reference); "in": the other refers to it. */
export type Direction = "out" | "in";

export interface RelationRow {
  direction: Direction;
  link: Reference | Relationship;
  other: Table | Entity | undefined;
  /** "this column = other column", one per join, mark-up. */
  joins: string[];
  /** The cardinality at this end, then at the other. */
  cardinality: string;
}

export const REFERENCES_HEAD: Labels<readonly string[]> = [
  ["References", "Reference", "Table", "Columns", "Cardinality"],
  ["引用关系", "引用", "表格", "对应列", "数量关系"],
];
export const RELATIONSHIPS_HEAD: Labels<readonly string[]> = [
  ["Relationships", "Relationship", "Entity", "Attributes", "Cardinality"],
  ["实体关系", "关系", "实体", "对应属性", "对应数量"],
];
/** The direction column of a table's references: those it refers by, and those that refer to it. */
export const REFERENCE_DIRECTION: Labels<Record<Direction, string>> = [
  { out: "→ refers to", in: "← referred by" },
  { out: "→ 引用", in: "← 被引用" },
];
/** A relationship has no direction: its ends are told apart by their cardinalities. */
export const RELATIONSHIP_DIRECTION: Labels<Record<Direction, string>> = [
  { out: "↔", in: "↔" },
  { out: "↔", in: "↔" },
];

/** Joins as "this = other"; thisIsFirst: the join's first column is this object's. */
function joinTexts(joins: Join[], thisIsFirst: boolean): string[] {
  return joins.map((j) => {
    const a = str(j.f[0]);
    const b = str(j.f[1]);
    return thisIsFirst ? `${a} = ${b}` : `${b} = ${a}`;
  });
}

function objectsOf<K extends ModelObject["kind"]>(store: ModelStore, kind: K): Extract<ModelObject, { kind: K }>[] {
  const out: Extract<ModelObject, { kind: K }>[] = [];
  for (const o of store.objects.values()) if (o.kind === kind) out.push(o as Extract<ModelObject, { kind: K }>);
  return out;
}

/**
 * The references of a table: first those by which it refers to another
 * (it is their child), then those by which others refer to it, each in the
 * model's order. A reference of a table to itself is listed both ways.
 */
export function referencesOf(store: ModelStore, t: Table): RelationRow[] {
  const rows: RelationRow[] = [];
  const refs = objectsOf(store, "reference");
  for (const r of refs) {
    if (r.ctable !== t) continue;
    // A reference's joins are written parent column first, a relationship's second end's first.
    rows.push({ direction: "out", link: r, other: r.ptable, joins: joinTexts(r.joins, false), cardinality: `${referenceCardinality(r)} : 1` });
  }
  for (const r of refs) {
    if (r.ptable !== t) continue;
    rows.push({ direction: "in", link: r, other: r.ctable, joins: joinTexts(r.joins, true), cardinality: `1 : ${referenceCardinality(r)}` });
  }
  return rows;
}

/**
 * The relationships of an entity, with the cardinalities as the
 * relationship's dialog pairs them with its ends; "out" where the entity
 * is the relationship's first end.
 */
export function relationshipsOf(store: ModelStore, e: Entity): RelationRow[] {
  const rows: RelationRow[] = [];
  const rels = objectsOf(store, "relationship");
  for (const r of rels) {
    if (r.entity1 !== e) continue;
    rows.push({ direction: "out", link: r, other: r.entity2, joins: joinTexts(r.joins, false), cardinality: `${relationshipCardinality(r, 2)} : ${relationshipCardinality(r, 1)}` });
  }
  for (const r of rels) {
    if (r.entity2 !== e) continue;
    rows.push({ direction: "in", link: r, other: r.entity1, joins: joinTexts(r.joins, true), cardinality: `${relationshipCardinality(r, 1)} : ${relationshipCardinality(r, 2)}` });
  }
  return rows;
}

/** Fills a grid with relation rows; the link and the other end open their dialogs. Nothing when there are none. */
export function fillRelations(
  g: Grid,
  rows: RelationRow[],
  head: readonly string[],
  directions: Record<Direction, string>,
  open: (event: DetailEvent, id: number) => void,
): void {
  g.begin();
  if (rows.length) {
    g.header(head, "relh");
    for (const r of rows) {
      const cells = g.values(["", codeName(r.link), codeName(r.other), r.joins.join("<br>"), r.cardinality]);
      cells[0].textContent = directions[r.direction];
      cells[0].className = "lbl";
      const pick = (cell: HTMLTableCellElement, event: DetailEvent, id: number | undefined) => {
        if (id === undefined) return;
        cell.className = "pick dmatched";
        cell.onclick = () => open(event, id);
      };
      pick(cells[1], r.link.kind === "reference" ? "showref" : "showrela", r.link.id);
      pick(cells[2], r.other?.kind === "table" ? "showtable" : "showent", r.other?.id);
    }
  }
  g.end();
  g.table.style.display = rows.length ? "" : "none";
}
