// Entity, table and view symbols when zoomed out below legible text: the
// filled box, its title and its outline, without stereotype or columns,
// so that a large diagram seen whole stays quick to draw.
import { fontFor, ROLES } from "../decode";
import { clipRect, fillWith, strokeWith } from "./boxparts";
import { tableTitle } from "./draw_table";
import type { DrawEnv } from "./env";
import type { Pen } from "./pen";
import { shownObject, symbolTitle } from "./symtext";
import { lineStep, sizeOf } from "./tablesize";
import { type ObjectSymbol, SYM } from "./types";
import { write } from "./write";

function outline(pen: Pen, s: ObjectSymbol): void {
  pen.begin();
  if (s.type === SYM.view) pen.roundRect(s.x, s.y, s.w, s.h, 3);
  else pen.R(s.x, s.y, s.w, s.h);
}

export function drawOutlineBox(pen: Pen, env: DrawEnv, s: ObjectSymbol): void {
  const o = shownObject(env.store, s);
  outline(pen, s);
  fillWith(pen, s.lfs, s);
  const f = fontFor(s.sfs, ROLES.title);
  let title: string;
  if (s.type === SYM.entity) title = o?.kind === "entity" ? symbolTitle(env.store, s, o) : "";
  else {
    const flags = env.store.filterStyles.get(s.option)?.flags ?? 0;
    const t = o?.kind === "table" || o?.kind === "view" ? o : undefined;
    title = tableTitle(env, s, t, flags);
  }
  // A title under two screen pixels high shows as nothing: not written.
  if (title !== "" && sizeOf(f) * pen.k >= 2) {
    pen.save();
    clipRect(pen, s);
    write(pen, title, s.x, s.y + lineStep(f), s.w, true, f);
    pen.restore();
  }
  pen.sharp = true;
  outline(pen, s);
  strokeWith(pen, s.lfs);
  pen.sharp = false;
}
