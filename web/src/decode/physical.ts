// Readers of the physical records: procedures, sequences, tables with their
// columns, keys, indexes and triggers, views, references and view references.
// Each reads from r.pos up to end (see reader.ts).
import { buildCheck, hasCheck } from "./check";
import { DecodeError } from "./cursor";
import { Field, LINES, NUMBER, OWN, TEXT, addTo, exact, exactList, readFields, ways } from "./fields";
import { checkedTag, pickMembers, readJoin } from "./logical";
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

const PROCEDURE_WAYS = ways([0, 4, TEXT], [5, 5, NUMBER]);
const SEQUENCE_WAYS = ways([0, 3, TEXT], [4, 4, NUMBER]);
const TABLE_WAYS = ways([0, 2, TEXT], [3, 3, LINES], [4, 4, TEXT], [5, 10, NUMBER], [11, 14, OWN]);
const COLUMN_WAYS = ways([0, 2, TEXT], [3, 3, LINES], [5, 5, TEXT], [6, 7, NUMBER], [8, 10, TEXT], [11, 13, NUMBER], [16, 17, OWN]);
const KEY_WAYS = ways([0, 3, TEXT], [16, 16, OWN]);
const INDEX_WAYS = ways([0, 2, TEXT], [3, 3, LINES], [4, 4, NUMBER]);
const TRIGGER_WAYS = ways([0, 2, TEXT], [3, 3, LINES], [4, 4, TEXT], [5, 5, NUMBER]);
const VIEW_WAYS = ways([0, 2, TEXT], [3, 3, LINES], [4, 7, NUMBER], [8, 8, TEXT], [16, 16, OWN]);
const VCOLUMN_WAYS = ways([0, 1, TEXT]);
const REFERENCE_WAYS = ways([0, 5, TEXT], [6, 10, NUMBER], [11, 12, TEXT], [16, 16, OWN]);
const VREFERENCE_WAYS = ways([0, 5, TEXT], [6, 7, NUMBER], [16, 16, OWN]);

function sqlField(f: Field[], tag: number): void {
  if (typeof f[tag] === "string") f[tag] = sqlMarkup(f[tag] as string);
}

export function readProcedure(r: Reader, end: number): Procedure {
  const p = new Procedure(r.hex(4, end), r.hex(4, end));
  readFields(r, end, p, PROCEDURE_WAYS);
  sqlField(p.f, 2);
  return p;
}

export function readSequence(r: Reader, end: number): Sequence {
  const s = new Sequence(r.hex(4, end), r.hex(4, end));
  readFields(r, end, s, SEQUENCE_WAYS);
  return s;
}

const columnTags = (r: Reader, col: Column, tag: number) => checkedTag(r, col, tag, 5);

function readColumn(r: Reader, end: number): Column {
  const col = new Column(r.hex(4, end), r.hex(2, end));
  readFields(r, end, col, COLUMN_WAYS, columnTags);
  if (hasCheck(col, 8)) col.check = buildCheck(col, 8, true);
  return col;
}

function readKey(r: Reader, end: number, table: Table): Key {
  const k = new Key(r.hex(4, end), r.hex(1, end) === 1);
  readFields(r, end, k, KEY_WAYS, (r, k, tag) => {
    if (tag !== 16) return;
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
  sqlField(t.f, 4);
  return t;
}

/** From the fields themselves: name, code, stereotype and comment are texts or nothing (see COLUMN_WAYS). */
function columnMask(col: Column): number {
  const f = col.f;
  let m = 0;
  if ((f[0] ?? "") !== (f[1] ?? "")) m |= 8;
  if (col.check[0] !== "") m |= 4;
  if (f[3] !== undefined && f[3] !== "") m |= 2;
  if (f[2] !== undefined && f[2] !== "") m |= 1;
  return m;
}

function tableTags(r: Reader, t: Table, tag: number): void {
  const end = r.valueEnd;
  switch (tag) {
    case 11: {
      const col = readColumn(r, end);
      t.columns.push(col);
      t.mask |= columnMask(col);
      return;
    }
    case 12:
      t.keys = addTo(t.keys, readKey(r, end, t));
      return;
    case 13:
      t.indexes = addTo(t.indexes, readIndex(r, end));
      return;
    case 14:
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
  if (tag !== 16) return;
  const end = r.valueEnd;
  const vc = new ViewColumn(r.hex(4, end));
  readFields(r, end, vc, VCOLUMN_WAYS);
  v.columns.push(vc);
}

export function readView(r: Reader, end: number): View {
  const v = new View(r.hex(4, end), r.hex(4, end));
  readFields(r, end, v, VIEW_WAYS, viewTags);
  v.columns = exact(v.columns);
  sqlField(v.f, 8);
  return v;
}

function tableOrView(store: ModelStore, id: Field): Table | View | undefined {
  if (typeof id !== "number") return undefined;
  return store.getKind(id, "table") ?? store.getKind(id, "view");
}

function joinTags(r: Reader, ref: Reference | ViewReference, tag: number): void {
  if (tag !== 16) return;
  ref.joins = addTo(ref.joins, readJoin(r, r.valueEnd));
}

/** One entry of a reference block: "1" reference, "2" view reference. */
export function readAnyReference(r: Reader, end: number): Reference | ViewReference {
  const store = r.store;
  if (r.pos >= end) throw r.short(1);
  const mark = r.s[r.pos++];
  if (mark === "1") {
    const ref = new Reference(r.hex(4, end));
    readFields(r, end, ref, REFERENCE_WAYS, joinTags);
    ref.joins = exactList(ref.joins);
    if (typeof ref.f[9] === "number") ref.ptable = store.getKind(ref.f[9], "table");
    if (typeof ref.f[10] === "number") ref.ctable = store.getKind(ref.f[10], "table");
    return ref;
  }
  if (mark === "2") {
    const ref = new ViewReference(r.hex(4, end));
    readFields(r, end, ref, VREFERENCE_WAYS, joinTags);
    ref.joins = exactList(ref.joins);
    ref.pvtable = tableOrView(store, ref.f[6]);
    ref.pctable = tableOrView(store, ref.f[7]);
    return ref;
  }
  throw new DecodeError(`unknown reference mark ${JSON.stringify(mark)}`);
}
