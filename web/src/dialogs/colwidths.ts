// Which columns the table dialog's column table shows, and how wide.
// Columns: SEQ, Code, Name, Data Type, P, F, M, Checks, Comment, Stereotype.
// A positive number is a width in px, -1 shows the column without a set
// width, 0 hides it. Simple mode picks the row by the table's column mask
// (8 a name differs from its code, 4 a check text, 2 a comment, 1 a
// stereotype); complete mode always takes row 15.
export const COLUMN_WIDTHS: readonly (readonly number[])[] = [
  [50, 170, 0, 120, 50, 50, 50, 0, 0, 0],
  [50, 170, 0, 120, 50, 50, 50, 0, 0, 100],
  [50, 170, 0, 120, 50, 50, 50, 0, -1, 0],
  [50, 170, 0, 120, 50, 50, 50, 0, -1, 100],
  [50, 170, 0, 120, 50, 50, 50, 170, 0, 0],
  [50, 170, 0, 120, 50, 50, 50, 170, 0, 100],
  [50, 170, 0, 120, 50, 50, 50, 150, -1, 0],
  [50, 170, 0, 120, 50, 50, 50, 120, -1, 100],
  [50, 170, 210, 120, 50, 50, 50, 0, 0, 0],
  [50, 170, 210, 120, 50, 50, 50, 0, 0, 100],
  [50, 170, 210, 120, 50, 50, 50, 0, -1, 0],
  [50, 170, 210, 120, 50, 50, 50, 0, -1, 100],
  [50, 170, 210, 120, 50, 50, 50, 170, 0, 0],
  [50, 170, 210, 120, 50, 50, 50, 170, 0, 100],
  [45, 170, 180, 120, 45, 45, 45, 120, -1, 0],
  [22, 170, 180, 120, 22, 22, 22, 100, -1, 80],
];

export const COMPLETE_ROW = 15;

export function columnWidths(mask: number, complete: boolean): readonly number[] {
  return COLUMN_WIDTHS[complete ? COMPLETE_ROW : mask & 15];
}
