// Decoding of the model's paragraphs into the object store: a paragraph is
// a run of blocks, 8 digits (length × 16 + kind) and a body. Record lists
// hold records of 5 digits of length and the record text.
import { Cursor, DecodeError } from "./cursor";
import { DiagramReaders, readDiagramBlock } from "./diagram";
import { BLOCK } from "./format";
import {
  readDomain,
  readEntity,
  readInheritance,
  readInheritanceLink,
  readPackage,
  readRelationship,
  readShortcut,
  readTraceLink,
  readUser,
} from "./logical";
import { orderPackageTree } from "./ordering";
import { readAnyReference, readProcedure, readSequence, readTable, readView } from "./physical";
import { Reader } from "./reader";
import type { Entity, ModelObject, Package, Table } from "./records";
import type { ModelStore } from "./store";
import { readStyles } from "./styles";

/** The part of the page's event bus the decoder raises events on: "testf" when the styles have arrived, "stree" after the packages. */
export interface DecodeEvents {
  send(name: "testf"): void;
  post(name: "stree"): void;
}

type ObjectReader = (r: Reader, end: number) => ModelObject;

const OBJECT_READERS: { [kind: number]: ObjectReader } = {
  [BLOCK.entities]: readEntity,
  [BLOCK.shortcuts]: readShortcut,
  [BLOCK.relationships]: readRelationship,
  [BLOCK.packages]: readPackage,
  [BLOCK.traceLinks]: readTraceLink,
  [BLOCK.inheritances]: readInheritance,
  [BLOCK.inheritanceLinks]: readInheritanceLink,
  [BLOCK.procedures]: readProcedure,
  [BLOCK.tables]: readTable,
  [BLOCK.views]: readView,
  [BLOCK.references]: readAnyReference,
  [BLOCK.sequences]: readSequence,
};

/**
 * The text copied into a string of the script engine's own: the page gets
 * a response's text as a string kept outside the engine, each character of
 * which costs more to read, and the decoder reads nearly every one. Joining
 * two pieces makes one new flat string; the copy costs a small part of one
 * reading.
 */
function ownCopy(text: string): string {
  return text.length < 2 ? text : [text.slice(0, 1), text.slice(1)].join("");
}

export class Decoder {
  /** Problems met while decoding; the rest of the model is still read. */
  readonly errors: string[] = [];
  private readonly reader: Reader;
  /**
   * For the style and diagram blocks; like the reader it lives as long as
   * the decoder, which keeps the shape of cursors known to optimized code.
   */
  private readonly cursor = new Cursor("");
  /** The package last found for a record: records of one package come in runs. */
  private lastPackage?: Package;

  constructor(
    readonly store: ModelStore,
    private readonly events: DecodeEvents,
    readonly diagrams: DiagramReaders = {},
  ) {
    this.reader = new Reader(store);
  }

  /** Reads one paragraph (or the rest of paragraph 0) completely. */
  decode(text: string): void {
    const r = this.reader;
    r.start(ownCopy(text));
    try {
      this.paragraph(r, text.length);
    } finally {
      r.start(""); // the paragraph is not kept
    }
  }

  private paragraph(r: Reader, end: number): void {
    while (r.pos < end) {
      let kind: number;
      let bodyEnd: number;
      try {
        const h = r.hex(8, end);
        kind = h % 16;
        bodyEnd = r.skip(Math.floor(h / 16), end);
      } catch (e) {
        // Without a sound block header nothing later in this paragraph can be found.
        this.fail(e);
        return;
      }
      try {
        this.block(kind, r, bodyEnd);
      } catch (e) {
        this.fail(e);
      }
      r.pos = bodyEnd;
    }
  }

  private fail(e: unknown): void {
    if (!(e instanceof DecodeError)) throw e;
    this.errors.push(e.message);
  }

  private block(kind: number, r: Reader, end: number): void {
    const store = this.store;
    switch (kind) {
      case BLOCK.domains:
        while (r.pos < end) {
          const d = this.record(r, end, readDomain);
          if (d && !store.domains.has(d.id)) store.domains.set(d.id, d);
        }
        return;
      case BLOCK.users:
        while (r.pos < end) {
          const u = this.record(r, end, readUser);
          if (u && !store.users.has(u.id)) store.users.set(u.id, u);
        }
        return;
      case BLOCK.styles:
        readStyles(this.cursor.over(r.s, r.pos, end, r.astral), store);
        this.events.send("testf");
        return;
      case BLOCK.diagram:
        readDiagramBlock(this.cursor.over(r.s, r.pos, end, r.astral), store, this.diagrams);
        return;
    }
    const read = OBJECT_READERS[kind];
    while (r.pos < end) {
      const obj = this.record(r, end, read);
      if (obj) this.addObject(obj);
    }
    if (kind === BLOCK.packages) {
      orderPackageTree(store);
      this.events.post("stree");
    }
  }

  /**
   * Adds a record to the store unless its id is taken (records without an
   * id are kept apart); an entity or table joins its package's members.
   */
  private addObject(obj: ModelObject): void {
    const store = this.store;
    if (!store.add(obj)) {
      if (obj.id === 0) store.unnumbered.push([store.objects.size, obj]);
      return;
    }
    if (obj.kind === "package") {
      if (!store.root) store.root = obj;
    } else if (obj.kind === "entity" || obj.kind === "table") {
      let p = this.lastPackage;
      if (p === undefined || p.id !== obj.pid) p = this.lastPackage = store.package(obj.pid);
      p?.members.push(obj as Entity | Table);
    }
  }

  /**
   * One record of a list (5 digits of length, then the text) on its own: a
   * broken record is reported and skipped, and nothing is returned for it.
   */
  private record<T>(r: Reader, blockEnd: number, read: (r: Reader, end: number) => T): T | undefined {
    const n = r.hex(5, blockEnd);
    const end = r.skip(n, blockEnd);
    try {
      return read(r, end);
    } catch (e) {
      this.fail(e);
      return undefined;
    } finally {
      r.pos = end;
    }
  }
}
