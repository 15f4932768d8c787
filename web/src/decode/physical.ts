// Readers of the physical records: procedures, sequences, tables with their
// columns, keys, indexes and triggers, views, references and view references.
// Each reads from r.pos up to end (see reader.ts).
import { buildCheck, hasCheck } from "./check";
import { DecodeError } from "./cursor";
import { Field, LINES, NUMBER, OWN, TEXT, addTo, exact, exactList, readFields, ways } from "./fields";
import { REFERENCE_MARK, TAG } from "./format";
import { CHECKED_WAYS, DomainTags, checkedTag, pickMembers, readJoin } from "./logical";
import type { Reader } from "./reader";
import {
  Column,
  Index,
  Key,
  Procedure,
  Reference,
  Sequence,
  Table,
  Trigger,
  View,
  ViewColumn,
  ViewReference,
} from "./records";
import { sqlMarkup } from "./sql";
import type { ModelStore } from "./store";

const PROCEDURE_WAYS = ways(TAG.procedure, {
  name: TEXT,
  code: TEXT,
  text: TEXT,
  stereoType: TEXT,
  comment: TEXT,
  user: NUMBER,
});
const SEQUENCE_WAYS = ways(TAG.sequence, {
  name: TEXT,
  code: TEXT,
  stereoType: TEXT,
  physicalOptions: TEXT,
  owner: NUMBER,
});
const TABLE_WAYS = ways(TAG.table, {
  name: TEXT,
  code: TEXT,
  stereoType: TEXT,
  comment: LINES,
  physicalOptions: TEXT,
  number: NUMBER,
  rowGrowthRate: NUMBER,
  dimensionalType: NUMBER,
  generate: NUMBER,
  primaryKey: NUMBER,
  owner: NUMBER,
  columns: OWN,
  keys: OWN,
  indexes: OWN,
  triggers: OWN,
});
const COLUMN_WAYS = ways(TAG.column, {
  ...CHECKED_WAYS,
  name: TEXT,
  code: TEXT,
  stereoType: TEXT,
  comment: LINES,
  domain: OWN,
});
const KEY_WAYS = ways(TAG.key, { name: TEXT, code: TEXT, stereoType: TEXT, comment: TEXT, columns: OWN });
const INDEX_WAYS = ways(TAG.index, { name: TEXT, code: TEXT, stereoType: TEXT, comment: LINES, user: NUMBER });
const TRIGGER_WAYS = ways(TAG.trigger, {
  name: TEXT,
  code: TEXT,
  stereoType: TEXT,
  comment: LINES,
  text: TEXT,
  user: NUMBER,
});
const VIEW_WAYS = ways(TAG.view, {
  name: TEXT,
  code: TEXT,
  stereoType: TEXT,
  comment: LINES,
  dimensionalType: NUMBER,
  generate: NUMBER,
  usage: NUMBER,
  owner: NUMBER,
  sql: TEXT,
  columns: OWN,
});
const VCOLUMN_WAYS = ways(TAG.viewColumn, { name: TEXT, code: TEXT });
/** What references and view references share. */
const REFERENCE_TEXTS = {
  name: TEXT,
  code: TEXT,
  stereoType: TEXT,
  comment: TEXT,
  roleParent: TEXT,
  roleChild: TEXT,
  joins: OWN,
} as const;
const REFERENCE_WAYS = ways(TAG.reference, {
  ...REFERENCE_TEXTS,
  cardinality: NUMBER,
  updateConstraint: NUMBER,
  deleteConstraint: NUMBER,
  ptable: NUMBER,
  ctable: NUMBER,
  parentKeyName: TEXT,
  foreignKeyConstraintName: TEXT,
});
const REFERENCE_JOIN_WAYS = ways(TAG.referenceJoin, { columncode1: TEXT, columncode2: TEXT });
const VREFERENCE_WAYS = ways(TAG.viewReference, { ...REFERENCE_TEXTS, pvtable: NUMBER, pctable: NUMBER });
const VREFERENCE_JOIN_WAYS = ways(TAG.viewReferenceJoin, { columncode1: TEXT, columncode2: TEXT });

function sqlField(f: Field[], tag: number): void {
  if (typeof f[tag] === "string") f[tag] = sqlMarkup(f[tag] as string);
}

export function readProcedure(r: Reader, end: number): Procedure {
  const p = new Procedure(r.hex(4, end), r.hex(4, end));
  readFields(r, end, p, PROCEDURE_WAYS);
  sqlField(p.f, TAG.procedure.text);
  return p;
}

export function readSequence(r: Reader, end: number): Sequence {
  const s = new Sequence(r.hex(4, end), r.hex(4, end));
  readFields(r, end, s, SEQUENCE_WAYS);
  return s;
}

const COLUMN_DOMAIN = new DomainTags(TAG.column);
const columnTags = (r: Reader, col: Column, tag: number) => checkedTag(r, col, tag, COLUMN_DOMAIN);

function readColumn(r: Reader, end: number): Column {
  const col = new Column(r.hex(4, end), r.hex(2, end));
  readFields(r, end, col, COLUMN_WAYS, columnTags);
  if (hasCheck(col, TAG.column)) col.check = buildCheck(col, TAG.column, true);
  return col;
}

function readKey(r: Reader, end: number, table: Table): Key {
  const k = new Key(r.hex(4, end), r.hex(1, end) === 1);
  readFields(r, end, k, KEY_WAYS, (r, k, tag) => {
    if (tag !== TAG.key.columns) return;
    k.columns = pickMembers(r, r.valueEnd, table.columns, () => table.colById, k.columns);
  });
  k.columns = exactList(k.columns);
  return k;
}

function readIndex(r: Reader, end: number): Index {
  const i = new Index(r.hex(4, end));
  readFields(r, end, i, INDEX_WAYS);
  return i;
}

function readTrigger(r: Reader, end: number): Trigger {
  const t = new Trigger(r.hex(4, end));
  readFields(r, end, t, TRIGGER_WAYS);
  sqlField(t.f, TAG.trigger.text);
  return t;
}

const C = TAG.column;

/** From the fields themselves: name, code, stereotype and comment are texts or nothing (see COLUMN_WAYS). */
function columnMask(col: Column): number {
  const f = col.f;
  let m = 0;
  if ((f[C.name] ?? "") !== (f[C.code] ?? "")) m |= 8;
  if (col.check[0] !== "") m |= 4;
  if (f[C.comment] !== undefined && f[C.comment] !== "") m |= 2;
  if (f[C.stereoType] !== undefined && f[C.stereoType] !== "") m |= 1;
  return m;
}

function tableTags(r: Reader, t: Table, tag: number): void {
  const end = r.valueEnd;
  switch (tag) {
    case TAG.table.columns: {
      const col = readColumn(r, end);
      t.columns.push(col);
      t.mask |= columnMask(col);
      return;
    }
    case TAG.table.keys:
      t.keys = addTo(t.keys, readKey(r, end, t));
      return;
    case TAG.table.indexes:
      t.indexes = addTo(t.indexes, readIndex(r, end));
      return;
    case TAG.table.triggers:
      t.triggers = addTo(t.triggers, readTrigger(r, end));
  }
}

export function readTable(r: Reader, end: number): Table {
  const t = new Table(r.hex(4, end), r.hex(4, end));
  readFields(r, end, t, TABLE_WAYS, tableTags);
  t.columns = exact(t.columns);
  t.keys = exactList(t.keys);
  t.indexes = exactList(t.indexes);
  t.triggers = exactList(t.triggers);
  return t;
}

function viewTags(r: Reader, v: View, tag: number): void {
  if (tag !== TAG.view.columns) return;
  const end = r.valueEnd;
  const vc = new ViewColumn(r.hex(4, end));
  readFields(r, end, vc, VCOLUMN_WAYS);
  v.columns.push(vc);
}

export function readView(r: Reader, end: number): View {
  const v = new View(r.hex(4, end), r.hex(4, end));
  readFields(r, end, v, VIEW_WAYS, viewTags);
  v.columns = exact(v.columns);
  sqlField(v.f, TAG.view.sql);
  return v;
}

function tableOrView(store: ModelStore, id: Field): Table | View | undefined {
  if (typeof id !== "number") return undefined;
  return store.getKind(id, "table") ?? store.getKind(id, "view");
}

function referenceTags(r: Reader, ref: Reference, tag: number): void {
  if (tag !== TAG.reference.joins) return;
  ref.joins = addTo(ref.joins, readJoin(r, r.valueEnd, REFERENCE_JOIN_WAYS));
}

function viewReferenceTags(r: Reader, ref: ViewReference, tag: number): void {
  if (tag !== TAG.viewReference.joins) return;
  ref.joins = addTo(ref.joins, readJoin(r, r.valueEnd, VREFERENCE_JOIN_WAYS));
}

const REFERENCE = String(REFERENCE_MARK.reference);
const VIEW_REFERENCE = String(REFERENCE_MARK.viewReference);

/** One entry of a reference block: a reference or a view reference, by its first character. */
export function readAnyReference(r: Reader, end: number): Reference | ViewReference {
  const store = r.store;
  if (r.pos >= end) throw r.short(1);
  const mark = r.s[r.pos++];
  if (mark === REFERENCE) {
    const ref = new Reference(r.hex(4, end));
    readFields(r, end, ref, REFERENCE_WAYS, referenceTags);
    ref.joins = exactList(ref.joins);
    const p = ref.f[TAG.reference.ptable];
    const c = ref.f[TAG.reference.ctable];
    if (typeof p === "number") ref.ptable = store.getKind(p, "table");
    if (typeof c === "number") ref.ctable = store.getKind(c, "table");
    return ref;
  }
  if (mark === VIEW_REFERENCE) {
    const ref = new ViewReference(r.hex(4, end));
    readFields(r, end, ref, VREFERENCE_WAYS, viewReferenceTags);
    ref.joins = exactList(ref.joins);
    ref.pvtable = tableOrView(store, ref.f[TAG.viewReference.pvtable]);
    ref.pctable = tableOrView(store, ref.f[TAG.viewReference.pctable]);
    return ref;
  }
  throw new DecodeError(`unknown reference mark ${JSON.stringify(mark)}`);
}
