// Readers of the physical records: procedures, sequences, tables with their
// columns, keys, indexes and triggers, views, references and view references.
import { buildCheck } from "./check";
import { Cursor, DecodeError } from "./cursor";
import { Field, LINES, NUMBER, TEXT, readFields, valueEntry, ways } from "./fields";
import { pickMembers, readJoin, takeDomain } from "./logical";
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
const TABLE_WAYS = ways([0, 2, TEXT], [3, 3, LINES], [4, 4, TEXT], [5, 10, NUMBER]);
const COLUMN_WAYS = ways([0, 2, TEXT], [3, 3, LINES], [5, 5, TEXT], [6, 7, NUMBER], [8, 10, TEXT], [11, 13, NUMBER]);
const KEY_WAYS = ways([0, 3, TEXT]);
const INDEX_WAYS = ways([0, 2, TEXT], [3, 3, LINES], [4, 4, NUMBER]);
const TRIGGER_WAYS = ways([0, 2, TEXT], [3, 3, LINES], [4, 4, TEXT], [5, 5, NUMBER]);
const VIEW_WAYS = ways([0, 2, TEXT], [3, 3, LINES], [4, 7, NUMBER], [8, 8, TEXT]);
const VCOLUMN_WAYS = ways([0, 1, TEXT]);
const REFERENCE_WAYS = ways([0, 5, TEXT], [6, 10, NUMBER], [11, 12, TEXT]);
const VREFERENCE_WAYS = ways([0, 5, TEXT], [6, 7, NUMBER]);

function sqlField(f: Field[], tag: number): void {
  if (typeof f[tag] === "string") f[tag] = sqlMarkup(f[tag] as string);
}

export function readProcedure(c: Cursor): Procedure {
  const p = new Procedure(c.hex(4), c.hex(4));
  readFields(c, p, PROCEDURE_WAYS);
  sqlField(p.f, 2);
  return p;
}

export function readSequence(c: Cursor): Sequence {
  const s = new Sequence(c.hex(4), c.hex(4));
  readFields(c, s, SEQUENCE_WAYS);
  return s;
}

function readColumn(c: Cursor, store: ModelStore): Column {
  const col = new Column(c.hex(4), c.hex(2));
  readFields(c, col, COLUMN_WAYS, {
    16: (v) => takeDomain(col, v, store, 5),
    17: (v) => {
      if (!col.domain) col.values.push(valueEntry(v.rest()));
    },
  });
  col.check = buildCheck(col, 8, true);
  return col;
}

function readKey(c: Cursor, table: Table): Key {
  const k = new Key(c.hex(4), c.hex(1) === 1);
  readFields(c, k, KEY_WAYS, { 16: (v) => pickMembers(v, table.colById, k.columns) });
  return k;
}

function readIndex(c: Cursor): Index {
  const i = new Index(c.hex(4));
  readFields(c, i, INDEX_WAYS);
  return i;
}

function readTrigger(c: Cursor): Trigger {
  const t = new Trigger(c.hex(4));
  readFields(c, t, TRIGGER_WAYS);
  sqlField(t.f, 4);
  return t;
}

function columnMask(col: Column): number {
  let m = 0;
  if (col.name !== col.code) m |= 8;
  if (col.check[0] !== "") m |= 4;
  if (col.comment !== "") m |= 2;
  if (col.stereoType !== "") m |= 1;
  return m;
}

export function readTable(c: Cursor, store: ModelStore): Table {
  const t = new Table(c.hex(4), c.hex(4));
  readFields(c, t, TABLE_WAYS, {
    11: (v) => {
      const col = readColumn(v, store);
      t.columns.push(col);
      if (!t.colById.has(col.id)) t.colById.set(col.id, col);
      if (!t.colByCode.has(col.code)) t.colByCode.set(col.code, col);
      t.mask |= columnMask(col);
    },
    12: (v) => t.keys.push(readKey(v, t)),
    13: (v) => t.indexes.push(readIndex(v)),
    14: (v) => t.triggers.push(readTrigger(v)),
  });
  return t;
}

export function readView(c: Cursor): View {
  const v = new View(c.hex(4), c.hex(4));
  readFields(c, v, VIEW_WAYS, {
    16: (x) => {
      const vc = new ViewColumn(x.hex(4));
      readFields(x, vc, VCOLUMN_WAYS);
      v.columns.push(vc);
    },
  });
  sqlField(v.f, 8);
  return v;
}

function tableOrView(store: ModelStore, id: Field): Table | View | undefined {
  if (typeof id !== "number") return undefined;
  return store.getKind(id, "table") ?? store.getKind(id, "view");
}

/** One entry of a reference block: "1" reference, "2" view reference. */
export function readAnyReference(c: Cursor, store: ModelStore): Reference | ViewReference {
  const mark = c.char();
  if (mark === "1") {
    const r = new Reference(c.hex(4));
    readFields(c, r, REFERENCE_WAYS, { 16: (v) => r.joins.push(readJoin(v)) });
    if (typeof r.f[9] === "number") r.ptable = store.getKind(r.f[9], "table");
    if (typeof r.f[10] === "number") r.ctable = store.getKind(r.f[10], "table");
    return r;
  }
  if (mark === "2") {
    const r = new ViewReference(c.hex(4));
    readFields(c, r, VREFERENCE_WAYS, { 16: (v) => r.joins.push(readJoin(v)) });
    r.pvtable = tableOrView(store, r.f[6]);
    r.pctable = tableOrView(store, r.f[7]);
    return r;
  }
  throw new DecodeError(`unknown reference mark ${JSON.stringify(mark)}`);
}

