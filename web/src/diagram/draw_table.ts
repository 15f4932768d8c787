// Table and view symbols: stereotype, owner-prefixed title and the
// column values named by the table filter style; a table filtered to its
// name alone shows the title broken over the box.
import { columnValue, fontFor, ROLES, type FontStyle, type Table, type View } from "../decode";
import { clipRect, fillWith, moreMark, separator, shortcutMark, strokeWith } from "./boxparts";
import type { Labels } from "../shared/lang";
import type { DrawEnv } from "./env";
import type { Pen } from "./pen";
import { shownObject, symbolTitle, viaShortcut } from "./symtext";
import { columnFont, lineStep, sizeOf, TABLE_NO_COLUMN, TABLE_OWNER, TABLE_STEREOTYPE, titleBaseline } from "./tablesize";
import { breakLines, titleBlock } from "./textlayout";
import { plain, stereotypeOf, titleOf } from "./titles";
import type { ObjectSymbol } from "./types";
import { useFont, write } from "./write";

/** A shortcut's table from another model, and a symbol whose table is missing. */
export const NOT_LOCAL: Labels = ["(Not local)", "(非本地)"];
export const UNKNOWN: Labels = ["unknown", "未知"];

/** Title of a table symbol, also when its table is not in the store. */
export function tableTitle(env: DrawEnv, s: ObjectSymbol, t: Table | View | undefined, flags: number): string {
  if (t) return symbolTitle(env.store, s, t, (flags & TABLE_OWNER) !== 0);
  if (s.ref?.kind === "shortcut") return titleOf(env.store, s.ref) + NOT_LOCAL[env.lang()];
  return UNKNOWN[env.lang()];
}

function stereotypeLine(pen: Pen, s: ObjectSymbol, o: Table | View, flags: number, step: (f?: FontStyle) => number): number {
  const st = stereotypeOf(o);
  if (!(flags & TABLE_STEREOTYPE) || st === "") return 0;
  const f = fontFor(s.sfs, ROLES.stereotype);
  const y = step(f);
  write(pen, "<<" + plain(st) + ">>", s.x, s.y + y, s.w, true, f, s.x + s.w);
  return y;
}

function nameOnly(pen: Pen, s: ObjectSymbol, title: string): void {
  const f = fontFor(s.sfs, ROLES.title);
  useFont(pen, f);
  const lines = breakLines(title, s.w, (t) => pen.measure(t));
  const size = sizeOf(f);
  const b = titleBlock(lines.length, size, s.h);
  lines.forEach((l, i) => write(pen, l, s.x, s.y + b.first + i * b.step, s.w, true, f));
}

function tableContent(pen: Pen, env: DrawEnv, s: ObjectSymbol, t: Table | undefined, flags: number): void {
  const title = tableTitle(env, s, t, flags);
  if (flags & TABLE_NO_COLUMN) {
    nameOnly(pen, s, title);
    return;
  }
  let y = t ? stereotypeLine(pen, s, t, flags, lineStep) : 0;
  const tf = fontFor(s.sfs, ROLES.title);
  y += lineStep(tf) - 1;
  write(pen, title, s.x, s.y + titleBaseline(y, y + 2.5, tf), s.w, true, tf, s.x + s.w);
  y += 2.5;
  separator(pen, s.lfs, s, y);
  if (!t) return;
  const filter = env.store.filterStyles.get(s.option);
  const lang = env.lang();
  let x = 0;
  let k = 0;
  for (const code of filter?.codes ?? []) {
    k = 0;
    let widest = 0;
    for (const col of t.columns) {
      const f = columnFont(s.sfs, col);
      k += lineStep(f);
      const v = plain(columnValue(col, code, lang));
      if (v !== "") {
        write(pen, v, s.x + x, s.y + y + k, 0, false, f, s.x + s.w);
        widest = Math.max(widest, Math.ceil(pen.measure(v + " ")));
      }
      if (y + k > s.h) break;
    }
    x += widest + 2;
  }
  if (y + k > s.h) moreMark(pen, s);
}

/** Line step of view symbols. */
function viewStep(f?: FontStyle): number {
  return Math.ceil(1.2 * sizeOf(f));
}

function viewContent(pen: Pen, env: DrawEnv, s: ObjectSymbol, v: View, flags: number): void {
  let y = stereotypeLine(pen, s, v, flags, viewStep);
  const tf = fontFor(s.sfs, ROLES.title);
  y += viewStep(tf);
  write(pen, symbolTitle(env.store, s, v, (flags & TABLE_OWNER) !== 0), s.x, s.y + y, s.w, true, tf, s.x + s.w);
  y += Math.ceil(0.4 * sizeOf(tf));
  separator(pen, s.lfs, s, y);
  const filter = env.store.filterStyles.get(s.option);
  const f = fontFor(s.sfs, ROLES.column);
  let x = 0;
  let k = 0;
  for (const code of filter?.codes ?? []) {
    if (code !== 0 && code !== 1) continue;
    k = 0;
    let widest = 0;
    for (const col of v.columns) {
      const val = plain(code === 0 ? col.name : col.code);
      if (val === "") continue;
      k += viewStep(f);
      write(pen, val, s.x + x, s.y + y + k, 0, false, f, s.x + s.w);
      widest = Math.max(widest, Math.ceil(pen.measure(val + " ")));
      if (y + k > s.h) break;
    }
    x += widest + 2;
  }
  if (y + k > s.h) moreMark(pen, s);
}

function outline(pen: Pen, s: ObjectSymbol, rounded: boolean): void {
  pen.begin();
  if (rounded) pen.roundRect(s.x, s.y, s.w, s.h, 3);
  else pen.R(s.x, s.y, s.w, s.h);
}

/** Draws a table or view symbol at its diagram position. */
export function drawTableOrView(pen: Pen, env: DrawEnv, s: ObjectSymbol, isView: boolean): void {
  const o = shownObject(env.store, s);
  const flags = env.store.filterStyles.get(s.option)?.flags ?? 0;
  outline(pen, s, isView);
  fillWith(pen, s.lfs, s);
  pen.save();
  clipRect(pen, s);
  if (isView) {
    if (o?.kind === "view") viewContent(pen, env, s, o, flags);
  } else tableContent(pen, env, s, o?.kind === "table" ? o : undefined, flags);
  pen.restore();
  if (viaShortcut(s)) shortcutMark(pen, s);
  pen.sharp = true;
  outline(pen, s, isView);
  strokeWith(pen, s.lfs);
  pen.sharp = false;
}
