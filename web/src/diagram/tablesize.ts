// The height a table symbol needs for its title and columns; a symbol a
// little too short for them grows when it is read.
import { fontFor, ROLES, type Column, type FilterStyle, type FontStyle, type SymbolFontStyle, type Table } from "../decode";
import { fontOf } from "./fonts";
import { stereotypeOf } from "./titles";

/** Size the canvas draws with when a style names no font. */
export const CANVAS_FONT_SIZE = 10;

export function sizeOf(f: FontStyle | undefined): number {
  return f ? fontOf(f).size : CANVAS_FONT_SIZE;
}

/** Line step of entity and table symbols. */
export function lineStep(f: FontStyle | undefined): number {
  return sizeOf(f) + 2.5;
}

/**
 * The baseline of a title whose separator line lies at separatorY: the
 * given baseline, raised where needed so that underscores and descenders
 * (about a fifth of the size below the baseline) stay a pixel clear of it.
 */
export function titleBaseline(baseline: number, separatorY: number, f: FontStyle | undefined): number {
  return Math.min(baseline, separatorY - 1 - Math.ceil(0.22 * sizeOf(f)));
}

export function columnFont(sfs: SymbolFontStyle | undefined, col: Column): FontStyle | undefined {
  return fontFor(sfs, col.primaryKey ? ROLES.primaryKeyColumn : col.foreignKey ? ROLES.foreignKeyColumn : ROLES.column);
}

export const TABLE_STEREOTYPE = 1;
export const TABLE_OWNER = 4;
export const TABLE_NO_COLUMN = 16;

/**
 * The grown height of a table symbol: the needed height when it exceeds
 * the height by at most two steps of the last column font plus 2.5, else
 * the height unchanged.
 */
export function grownHeight(h: number, table: Table, filter: FilterStyle | undefined, sfs: SymbolFontStyle | undefined): number {
  const flags = filter?.flags ?? 0;
  if (flags & TABLE_NO_COLUMN) return h;
  let need = 0;
  if (flags & TABLE_STEREOTYPE && stereotypeOf(table) !== "") need += lineStep(fontFor(sfs, ROLES.stereotype));
  need += lineStep(fontFor(sfs, ROLES.title)) - 1 + 2.5;
  let last: FontStyle | undefined = fontFor(sfs, ROLES.column);
  for (const col of table.columns) {
    last = columnFont(sfs, col);
    need += lineStep(last);
  }
  need += 2.5;
  if (need > h && need - h <= 2 * lineStep(last) + 2.5) return need;
  return h;
}
