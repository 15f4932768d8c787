// Style records of the style block and the font lookup of symbol font styles.
import { Cursor } from "./cursor";
import { STYLE } from "./format";

export class FontStyle {
  constructor(
    readonly id: number,
    /** "#" and six hexadecimal digits. */
    readonly color: string,
    readonly family: string,
    /** Size in points. */
    readonly size: number,
    readonly italic: boolean,
    readonly bold: boolean,
    readonly underline: boolean,
  ) {}
}

export class SymbolFontStyle {
  /** Font style by role (font slot) number. */
  roles = new Map<number, FontStyle>();
  constructor(readonly id: number) {}
}

export class LineFillStyle {
  constructor(
    readonly id: number,
    readonly lineColor: string,
    readonly fillColor: string,
    readonly gradientMode: number,
    readonly gradientColor: string,
    readonly dash: number,
  ) {}
}

/** Entity and table filter styles share one id space. */
export class FilterStyle {
  constructor(
    readonly id: number,
    readonly flags: number,
    /** Codes of the attribute or column values to show, in order. */
    readonly codes: number[],
  ) {}
}

/** Lists of roles tried, in order, by the views. */
export const ROLES = {
  stereotype: [0],
  title: [1],
  attribute: [2],
  primaryAttribute: [3],
  foreignAttribute: [4],
  identifier: [5],
  column: [12, 2],
  primaryKeyColumn: [13, 12, 2],
  foreignKeyColumn: [14, 12, 2],
  freeText: [18, 12, 2],
} as const;

/**
 * The font for the first role held; failing that the held role with the
 * lowest number; none when the style holds no role.
 */
export function fontFor(style: SymbolFontStyle | undefined, roles: readonly number[]): FontStyle | undefined {
  if (!style) return undefined;
  for (const r of roles) {
    const f = style.roles.get(r);
    if (f) return f;
  }
  for (let r = 0; r <= 18; r++) {
    const f = style.roles.get(r);
    if (f) return f;
  }
  return undefined;
}

function color(c: Cursor): string {
  return "#" + c.take(6);
}

export function parseFont(id: number, colour: string, text: string): FontStyle {
  const parts = text.split(",");
  let family = text;
  let size = 8;
  let flags = "";
  if (parts.length >= 3) {
    flags = parts[parts.length - 1];
    const n = parseFloat(parts[parts.length - 2]);
    if (Number.isFinite(n)) size = n;
    family = parts.slice(0, parts.length - 2).join(",");
  }
  const up = flags.toUpperCase();
  return new FontStyle(id, colour, family, size, up.includes("I"), up.includes("B"), up.includes("U"));
}

export interface StyleSink {
  fontStyles: Map<number, FontStyle>;
  symbolFontStyles: Map<number, SymbolFontStyle>;
  lineFillStyles: Map<number, LineFillStyle>;
  filterStyles: Map<number, FilterStyle>;
}

function keep<T>(map: Map<number, T>, id: number, v: T): void {
  if (!map.has(id)) map.set(id, v);
}

/** The body of a style block: records of 4 digits (length × 16 + kind) and text. */
export function readStyles(c: Cursor, sink: StyleSink): void {
  while (!c.done) {
    const h = c.hex(4);
    const r = c.sub(Math.floor(h / 16));
    switch (h % 16) {
      case STYLE.font: {
        const id = r.hex(2);
        const col = color(r);
        keep(sink.fontStyles, id, parseFont(id, col, r.rest()));
        break;
      }
      case STYLE.symbolFont: {
        const s = new SymbolFontStyle(r.hex(3));
        while (!r.done) {
          const role = r.hex(2);
          const font = sink.fontStyles.get(r.hex(2));
          if (font) s.roles.set(role, font);
        }
        keep(sink.symbolFontStyles, s.id, s);
        break;
      }
      case STYLE.lineFill: {
        const id = r.hex(2);
        const line = color(r);
        const fill = color(r);
        const mode = r.hex(2);
        const grad = color(r);
        const dash = r.hex(1);
        keep(sink.lineFillStyles, id, new LineFillStyle(id, line, fill, mode, grad, dash));
        break;
      }
      case STYLE.filter: {
        const id = r.hex(2);
        const flags = r.hex(2);
        const codes: number[] = [];
        while (!r.done) codes.push(r.hex(2));
        keep(sink.filterStyles, id, new FilterStyle(id, flags, codes));
        break;
      }
      default:
        break; // a style kind of a later format: skipped whole
    }
  }
}
