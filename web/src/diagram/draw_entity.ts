// Entity symbols: stereotype, title, the attribute values named by the
// entity filter style in columns, and the identifiers when they fit.
import { attributeValue, fontFor, identifierLabel, ROLES, type Entity, type FontStyle } from "../decode";
import { clipRect, fillWith, moreMark, separator, shortcutMark, strokeWith } from "./boxparts";
import type { DrawEnv } from "./env";
import type { Pen } from "./pen";
import { shownObject, symbolTitle, viaShortcut } from "./symtext";
import { lineStep, titleBaseline } from "./tablesize";
import { plain, stereotypeOf } from "./titles";
import type { ObjectSymbol } from "./types";
import { write } from "./write";

export const ENTITY_STEREOTYPE = 1;
export const ENTITY_IDENTIFIERS = 4;

function attributeFont(s: ObjectSymbol, a: Entity["attributes"][number]): FontStyle | undefined {
  return fontFor(s.sfs, a.primary ? ROLES.primaryAttribute : a.foreign ? ROLES.foreignAttribute : ROLES.attribute);
}

function content(pen: Pen, env: DrawEnv, s: ObjectSymbol, e: Entity): void {
  const { store } = env;
  const filter = store.filterStyles.get(s.option);
  const flags = filter?.flags ?? 0;
  const x0 = s.x;
  const y0 = s.y;
  const right = s.x + s.w;
  let y = 0;
  const st = stereotypeOf(e);
  if (flags & ENTITY_STEREOTYPE && st !== "") {
    const f = fontFor(s.sfs, ROLES.stereotype);
    y += lineStep(f);
    write(pen, "<<" + plain(st) + ">>", x0, y0 + y, s.w, true, f, right);
  }
  const titleFont = fontFor(s.sfs, ROLES.title);
  y += lineStep(titleFont);
  write(pen, symbolTitle(store, s, e), x0, y0 + titleBaseline(y, y + 2.5, titleFont), s.w, true, titleFont, right);
  y += 2.5;
  separator(pen, s.lfs, s, y);
  let x = 0;
  let k = 0;
  let last = titleFont;
  const lang = env.lang();
  for (const code of filter?.codes ?? []) {
    k = 0;
    let widest = 0;
    for (const a of e.attributes) {
      const f = attributeFont(s, a);
      last = f;
      k += lineStep(f);
      const v = plain(attributeValue(a, code, lang));
      write(pen, v, x0 + x, y0 + y + k, 0, false, f, right);
      widest = Math.max(widest, Math.ceil(pen.measure(v + " ")));
      if (y + k > s.h) break;
    }
    x += widest + 2;
  }
  if (y + k > s.h) {
    moreMark(pen, s);
    return;
  }
  if (flags & ENTITY_IDENTIFIERS && e.identifiers.length > 0) {
    y += k + lineStep(last);
    separator(pen, s.lfs, s, y);
    const f = fontFor(s.sfs, ROLES.identifier);
    for (const idf of e.identifiers) {
      y += lineStep(f);
      if (y > s.h) break;
      write(pen, plain(identifierLabel(idf)), x0, y0 + y, 0, false, f, right);
    }
  }
}

/** Draws the whole entity symbol at its diagram position. */
export function drawEntity(pen: Pen, env: DrawEnv, s: ObjectSymbol): void {
  const o = shownObject(env.store, s);
  pen.begin();
  pen.R(s.x, s.y, s.w, s.h);
  fillWith(pen, s.lfs, s);
  if (o?.kind === "entity") {
    pen.save();
    clipRect(pen, s);
    content(pen, env, s, o);
    pen.restore();
  }
  if (viaShortcut(s)) shortcutMark(pen, s);
  pen.sharp = true;
  pen.begin();
  pen.R(s.x, s.y, s.w, s.h);
  strokeWith(pen, s.lfs);
  pen.sharp = false;
}
