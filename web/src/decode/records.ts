// Records of the client's object store. Every text field holds page mark-up:
// model texts arrive escaped (see fields.ts), so a view may insert them as
// HTML, or turn them into plain text with toPlain for canvas drawing.
import { Field, NONE, str } from "./fields";
import { TAG } from "./format";

export type ValueList = [value: string, label: string][];
/** A text kept for both languages: [English, Chinese]. */
export type Bilingual = [string, string];

/**
 * The value list and check text of the many attributes and columns that
 * have none: shared, since the store is never changed once a record is
 * read; a reader gives a record its own list before adding to it.
 */
export const NO_VALUES: ValueList = Object.freeze([]) as unknown as ValueList;
export const NO_CHECK: Bilingual = Object.freeze(["", ""]) as unknown as Bilingual;

/** The shared empty list that a record's list starts as (see addTo). */
const none = <T>(): T[] => NONE as unknown as T[];

/**
 * Members of a list by id or code, the first with a key winning. The map
 * is made when first asked for and brought up to date with the list at
 * every request, so reading the records makes no maps that no view needs.
 */
class FirstByKey<K, T> {
  readonly map = new Map<K, T>();
  private seen = 0;
  upTo(list: readonly T[], key: (m: T) => K): Map<K, T> {
    for (; this.seen < list.length; this.seen++) {
      const m = list[this.seen];
      const k = key(m);
      if (!this.map.has(k)) this.map.set(k, m);
    }
    return this.map;
  }
}

const idOf = (m: { id: number }) => m.id;
const codeOf = (m: { code: string }) => m.code;

/** Every record type that has a name and a code has them under the same two tags. */
const NAME = TAG.package.name;
const CODE = TAG.package.code;

abstract class Rec {
  f: Field[] = [];
  constructor(readonly id: number) {}
  get name(): string {
    return str(this.f[NAME]);
  }
  get code(): string {
    return str(this.f[CODE]);
  }
}

export interface DiagramRef {
  id: number;
  name: string;
}

export class Domain extends Rec {
  readonly kind = "domain";
  values: ValueList = [];
}

export class User extends Rec {
  readonly kind = "user";
}

export class Package extends Rec {
  readonly kind = "package";
  diagrams: DiagramRef[] = [];
  children: number[] = [];
  defaultDiagram?: DiagramRef;
  /** Entities and tables whose parent this package is, in order of arrival. */
  members: (Entity | Table)[] = [];
  constructor(id: number, readonly pid: number) {
    super(id);
  }
  get stereoType(): string {
    return str(this.f[TAG.package.stereoType]);
  }
  get comment(): string {
    return str(this.f[TAG.package.comment]);
  }
}

/** The counts of a package, in the order of their tags (from TAG.package.entityCount on). */
export const PACKAGE_COUNTS = [
  "entityCount",
  "relationCount",
  "inheritanceCount",
  "inheritLinkCount",
  "traceLinkCount",
  "domainCount",
  "userCount",
  "sequenceCount",
  "viewCount",
  "referenceCount",
  "vreferenceCount",
  "tableCount",
  "procedureCount",
] as const;

export class Entity extends Rec {
  readonly kind = "entity";
  attributes: Attribute[] = [];
  private byId?: FirstByKey<number, Attribute>;
  identifiers: Identifier[] = none();
  /** Diagram symbols that show this entity (filled by the diagram reader). */
  symbols: unknown[] = [];
  constructor(id: number, readonly pid: number) {
    super(id);
  }
  get attrById(): Map<number, Attribute> {
    return (this.byId ??= new FirstByKey()).upTo(this.attributes, idOf);
  }
  get comment(): string {
    return str(this.f[TAG.entity.comment]);
  }
  get stereoType(): string {
    return str(this.f[TAG.entity.stereoType]);
  }
}

/** Attributes and columns share the check text and the value list. */
export interface Checked {
  f: Field[];
  domain?: Domain;
  values: ValueList;
  check: Bilingual;
}

abstract class CheckedRec extends Rec implements Checked {
  domain?: Domain;
  values: ValueList = NO_VALUES;
  check: Bilingual = NO_CHECK;
  constructor(id: number, readonly flags: number) {
    super(id);
  }
  get mandatory(): boolean {
    return (this.flags & 1) !== 0;
  }
}

export class Attribute extends CheckedRec {
  readonly kind = "attribute";
  get stereoType(): string {
    return str(this.f[TAG.attribute.stereoType]);
  }
  get comment(): string {
    return str(this.f[TAG.attribute.comment]);
  }
  get foreign(): boolean {
    return (this.flags & 2) !== 0;
  }
  get primary(): boolean {
    return (this.flags & 4) !== 0;
  }
  get inherited(): boolean {
    return (this.flags & 8) !== 0;
  }
  get dataType(): string {
    return str(this.f[TAG.attribute.dataType]);
  }
}

export class Identifier extends Rec {
  readonly kind = "identifier";
  attrs: Attribute[] = none();
  constructor(id: number, readonly primary: boolean) {
    super(id);
  }
}

export class Join {
  f: Field[] = [];
}

export class Relationship extends Rec {
  readonly kind = "relationship";
  joins: Join[] = none();
  constructor(
    id: number,
    readonly flags: number,
    readonly entity1: Entity | undefined,
    readonly entity2: Entity | undefined,
  ) {
    super(id);
  }
  get comment(): string {
    return str(this.f[TAG.relationship.comment]);
  }
  get parentIdentifier(): string {
    return str(this.f[TAG.relationship.parentIdentifier]);
  }
}

export class Inheritance extends Rec {
  readonly kind = "inheritance";
  constructor(id: number, flags: number, readonly parent: Entity | undefined) {
    super(id);
    this.exclusive = (flags & 2) !== 0;
    this.complete = (flags & 4) !== 0;
  }
  readonly exclusive: boolean;
  readonly complete: boolean;
}

/** A link of an inheritance to one of its child entities; 0 for an end not written. */
export class InheritanceLink {
  readonly kind = "inheritanceLink";
  constructor(
    readonly id: number,
    readonly inheritanceId = 0,
    readonly entityId = 0,
  ) {}
}

/** A trace link between two objects, by id; 0 for an end not written. */
export class TraceLink {
  readonly kind = "traceLink";
  constructor(
    readonly id: number,
    readonly end1 = 0,
    readonly end2 = 0,
  ) {}
}

export class Shortcut extends Rec {
  readonly kind = "shortcut";
  target?: ModelObject;
  constructor(id: number, readonly targetId: number) {
    super(id);
  }
  get targetPackagePath(): string {
    return str(this.f[TAG.shortcut.targetPackagePath]);
  }
}

export class Procedure extends Rec {
  readonly kind = "procedure";
  constructor(id: number, readonly pid: number) {
    super(id);
  }
  /** Highlighted SQL mark-up. */
  get text(): string {
    return str(this.f[TAG.procedure.text]);
  }
}

export class Sequence extends Rec {
  readonly kind = "sequence";
  constructor(id: number, readonly pid: number) {
    super(id);
  }
  get stereoType(): string {
    return str(this.f[TAG.sequence.stereoType]);
  }
}

export class Column extends CheckedRec {
  readonly kind = "column";
  get stereoType(): string {
    return str(this.f[TAG.column.stereoType]);
  }
  get comment(): string {
    return str(this.f[TAG.column.comment]);
  }
  get foreignKey(): boolean {
    return (this.flags & 2) !== 0;
  }
  get primaryKey(): boolean {
    return (this.flags & 4) !== 0;
  }
  get identity(): boolean {
    return (this.flags & 8) !== 0;
  }
  get dataType(): string {
    return str(this.f[TAG.column.dataType]);
  }
}

export class Key extends Rec {
  readonly kind = "key";
  columns: Column[] = none();
  constructor(id: number, readonly primary: boolean) {
    super(id);
  }
}

export class Index extends Rec {
  readonly kind = "index";
}

export class Trigger extends Rec {
  readonly kind = "trigger";
  /** Highlighted SQL mark-up. */
  get text(): string {
    return str(this.f[TAG.trigger.text]);
  }
}

export class Table extends Rec {
  readonly kind = "table";
  columns: Column[] = [];
  private byId?: FirstByKey<number, Column>;
  private byCode?: FirstByKey<string, Column>;
  keys: Key[] = none();
  indexes: Index[] = none();
  triggers: Trigger[] = none();
  symbols: unknown[] = [];
  /** 8 a name differs from its code, 4 a check text, 2 a comment, 1 a stereotype. */
  mask = 0;
  constructor(id: number, readonly pid: number) {
    super(id);
  }
  get colById(): Map<number, Column> {
    return (this.byId ??= new FirstByKey()).upTo(this.columns, idOf);
  }
  get colByCode(): Map<string, Column> {
    return (this.byCode ??= new FirstByKey()).upTo(this.columns, codeOf);
  }
  get comment(): string {
    return str(this.f[TAG.table.comment]);
  }
}

export class ViewColumn extends Rec {
  readonly kind = "vcolumn";
}

export class View extends Rec {
  readonly kind = "view";
  columns: ViewColumn[] = [];
  symbols: unknown[] = [];
  constructor(id: number, readonly pid: number) {
    super(id);
  }
  get comment(): string {
    return str(this.f[TAG.view.comment]);
  }
  /** Highlighted SQL mark-up. */
  get sql(): string {
    return str(this.f[TAG.view.sql]);
  }
}

export class Reference extends Rec {
  readonly kind = "reference";
  joins: Join[] = none();
  ptable?: Table;
  ctable?: Table;
}

export class ViewReference extends Rec {
  readonly kind = "vreference";
  joins: Join[] = none();
  pvtable?: Table | View;
  pctable?: Table | View;
}

/** A diagram, merged from its blocks; the symbols are read by the diagram view. */
export class Diagram {
  readonly kind = "diagram";
  name = "";
  code = "";
  loaded = false;
  /** Raw default styles of the diagram (its field of type DIAGRAM_FIELD.defaults). */
  defaults = "";
  /** Symbol texts by field type, in order of arrival, for readers that come later. */
  pending: [type: number, text: string][] = [];
  constructor(readonly id: number) {}
}

export type ModelObject =
  | Package
  | Entity
  | Relationship
  | Inheritance
  | InheritanceLink
  | TraceLink
  | Shortcut
  | Procedure
  | Sequence
  | Table
  | View
  | Reference
  | ViewReference
  | Diagram;

/** Records that belong to a package (their head carries its id). */
export type PackagedObject = Entity | Table | View | Procedure | Sequence | Package;
