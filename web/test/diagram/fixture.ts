// Hand-made diagram records and a decoder that reads them with the
// diagram view's readers.
import { contentOf, type DiagramContent } from "../../src/diagram/types";
import { diagramReaders } from "../../src/diagram/read";
import { newDecoder } from "../helpers/decode";
import { block, cp, dfield, diagramBlock, field, fields, hex, id4, paragraph0, rec, records, style, symbolFontStyle } from "../helpers/encode";

/** 16-bit sign and magnitude, as the server writes coordinates. */
export function sm(v: number): string {
  return hex(v < 0 ? 0x8000 + -v : v, 4);
}

export interface BoxSpec {
  id: number;
  obj: number;
  x: number;
  y: number;
  w: number;
  h: number;
  next?: number;
  option?: number;
  font?: number;
  lfs?: number;
}

export function box(type: number, b: BoxSpec): string {
  const t =
    id4(b.id) +
    id4(b.obj) +
    sm(b.x) +
    sm(b.y) +
    hex(b.w, 3) +
    hex(b.h, 3) +
    "0" +
    id4(b.next ?? 0) +
    hex(b.option ?? 1, 2) +
    hex(b.font ?? 1, 2) +
    hex(b.lfs ?? 1, 2);
  return dfield(type, t);
}

function sub(code: number, v: string): string {
  return hex(cp(v) * 16 + code, 4) + v;
}

function pts(p: [number, number][]): string {
  return p.map(([x, y]) => sm(x) + sm(y)).join("");
}

export interface LinkSpec {
  id: number;
  src?: number;
  dst?: number;
  obj?: number;
  dash?: number;
  color?: string;
  points: [number, number][];
}

export function link(type: number, l: LinkSpec): string {
  const t =
    id4(l.id) +
    "001" +
    id4(l.src ?? 0) +
    id4(l.dst ?? 0) +
    id4(l.obj ?? 0) +
    hex(l.dash ?? 1, 1) +
    sub(0, "") +
    sub(1, "") +
    sub(3, l.color ?? "") +
    sub(2, pts(l.points));
  return dfield(type, t);
}

export interface RegionSpec {
  ftype: number;
  id: number;
  x: number;
  y: number;
  w: number;
  h: number;
  dash?: number;
  text?: string;
}

export function region(r: RegionSpec): string {
  const text = r.text ? hex(cp(r.text), 4) + r.text : "0000";
  return dfield(
    15,
    hex(r.ftype, 2) + id4(r.id) + sm(r.x) + sm(r.y) + hex(r.w, 4) + hex(r.h, 4) + hex(r.dash ?? 1, 1) + "01" + "01" + text,
  );
}

export function freeLine(r: { ftype: number; id: number; x: number; y: number; w: number; h: number; rd?: number; points?: [number, number][]; color?: string }): string {
  const t =
    hex(r.ftype, 2) +
    id4(r.id) +
    sm(r.x) +
    sm(r.y) +
    hex(r.w, 4) +
    hex(r.h, 4) +
    "1" +
    hex(r.rd ?? 0, 1) +
    "01" +
    (r.color ? sub(3, r.color) : "") +
    (r.points ? sub(4, pts(r.points)) : "");
  return dfield(15, t);
}

export const END = "000E";

/**
 * Styles: font 1 Arial 8 pt (10 px), symbol font style 1 with every role
 * on font 1, line-fill 1 black on white, entity filter 1 (name, data
 * type, indicators), table filter 2 with the given flags and codes.
 */
export function styles(tableFlags = 0, tableCodes = [0, 5, 61, 62], entityFlags = 2, entityCodes = [0, 4, 61, 62]): string {
  const slots: [number, number][] = [];
  for (let r = 0; r < 19; r++) slots.push([r, 1]);
  return block(
    1,
    style(0, "01000000Arial,8,N") +
      symbolFontStyle(1, slots) +
      style(2, "01000000FFFFFF00FFFFFF1") +
      style(3, "01" + hex(entityFlags, 2) + entityCodes.map((c) => hex(c, 2)).join("")) +
      style(3, "02" + hex(tableFlags, 2) + tableCodes.map((c) => hex(c, 2)).join("")),
  );
}

/** The root package 1 with its default diagram. */
export function rootPackage(defaultDiagram = 0): string {
  const f = fields({ 0: "Model" }) + (defaultDiagram ? field(22, id4(defaultDiagram) + "D") : "");
  return block(5, records(rec.package(1, 0, f)));
}

/** A table of package 1 with columns (code, flags). */
export function table(id: number, name: string, columns: [string, number][], more: { [tag: number]: string } = {}): string {
  const cols = columns.map(([code, flags], i) => field(11, rec.column(100 * id + i, flags, fields({ 0: code, 1: code, 5: "int" })))).join("");
  return rec.owned(id, 1, fields({ 0: name, 1: name, ...more }) + cols);
}

export function tables(...recs: string[]): string {
  return block(12, records(...recs));
}

export { block, diagramBlock, dfield, field, fields, id4, paragraph0, rec, records };

/** Decodes paragraphs with the diagram readers; complete lists the diagrams that ended. */
export function decodeDiagrams(paragraphs: string[]) {
  const { store, decoder, raised } = newDecoder();
  const complete: number[] = [];
  Object.assign(decoder.diagrams, diagramReaders(store, (d) => complete.push(d.id)));
  paragraphs.forEach((p, i) => decoder.decode(i === 0 ? p.slice(4) : p));
  const content = (id: number): DiagramContent => contentOf(store.diagram(id)!);
  return { store, decoder, raised, complete, content };
}
