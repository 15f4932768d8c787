// Drawing an object symbol: entity, table and view symbols are drawn once
// into a picture of their own and copied afterwards; the others are drawn
// straight onto the layer.
import type { DrawEnv } from "./env";
import { drawEntity } from "./draw_entity";
import { drawOutlineBox } from "./draw_outline";
import { drawDiagramSymbol, drawInheritance, drawPackage, drawProcedure } from "./draw_plain";
import { drawTableOrView } from "./draw_table";
import { Pen } from "./pen";
import { legible } from "./transform";
import { type ObjectSymbol, SYM } from "./types";

/**
 * Device pixels kept in pictures: beyond this the pictures used longest
 * ago are dropped and drawn again when needed, so a huge diagram does not
 * exhaust the browser's canvas memory.
 */
export const PICTURE_BUDGET = 48_000_000;

/**
 * A picture would be larger than this many device pixels (a big symbol
 * zoomed in): the symbol is drawn straight onto the layer instead, which
 * also keeps clear of the browser's largest canvas.
 */
export const PICTURE_MAX = PICTURE_BUDGET / 8;

/** Pictures kept, used longest ago first: their device pixels and the drawing that last used them. */
const cached = new Map<ObjectSymbol, { px: number; drawing: number }>();
let cachedPixels = 0;
/** Counts the drawings. */
let drawing = 0;

/**
 * Pictures are made only until this time of the current drawing, so that
 * a zoom step or a move into unseen parts of a large diagram keeps the
 * frame short; the symbols left over are drawn from their picture of
 * another scale, stretched, or as plain boxes, and made in later frames.
 */
let deadline = Infinity;
let deferred = false;

export function pictureDeadline(t: number): void {
  drawing++;
  deadline = t;
  deferred = false;
}

/** Some symbol of the last drawing still waits for its picture. */
export function picturesDeferred(): boolean {
  return deferred;
}

function drop(s: ObjectSymbol): void {
  const c = cached.get(s);
  if (c === undefined) return;
  cached.delete(s);
  cachedPixels -= c.px;
  s.picture = undefined;
}

/** Forgets every picture (a picture they contain has changed). */
export function dropPictures(): void {
  for (const s of [...cached.keys()]) drop(s);
}

function drawInto(pen: Pen, env: DrawEnv, s: ObjectSymbol): void {
  if (s.type === SYM.entity) drawEntity(pen, env, s);
  else drawTableOrView(pen, env, s, s.type === SYM.view);
}

/** A picture of the symbol at the pen's device scale. */
function makePicture(env: DrawEnv, s: ObjectSymbol, pen: Pen): HTMLCanvasElement | undefined {
  const c = document.createElement("canvas");
  c.width = Math.ceil((s.w + 1) * pen.s);
  c.height = Math.ceil((s.h + 1) * pen.s);
  const ctx = c.getContext("2d");
  if (!ctx) return undefined;
  const p = new Pen(ctx, pen.ratio, pen.k).at(s.x, s.y);
  drawInto(p, env, s);
  return c;
}

export function drawObject(pen: Pen, env: DrawEnv, s: ObjectSymbol): void {
  switch (s.type) {
    case SYM.entity:
    case SYM.table:
    case SYM.view: {
      // Below legible text size the box, its title and its lines are enough.
      if (!legible(pen.k)) return drawOutlineBox(pen, env, s);
      if (pen.direct) return drawInto(pen, env, s);
      if ((s.w + 1) * (s.h + 1) * pen.s * pen.s > PICTURE_MAX) {
        drop(s);
        return drawInto(pen, env, s);
      }
      let pic = s.picture;
      const stale = pic !== undefined && s.pictureScale !== pen.s;
      if ((stale || !pic) && performance.now() > deadline) {
        deferred = true;
        if (pic) pen.image(pic, s.x, s.y, pic.width / s.pictureScale, pic.height / s.pictureScale);
        else drawOutlineBox(pen, env, s);
        return;
      }
      // A picture of another scale (zoom or screen changed) is drawn again.
      if (stale) {
        drop(s);
        pic = undefined;
      }
      if (pic) {
        // Most recently used last.
        const c = cached.get(s)!;
        c.drawing = drawing;
        cached.delete(s);
        cached.set(s, c);
      } else {
        pic = makePicture(env, s, pen);
        if (!pic) return;
        s.picture = pic;
        s.pictureScale = pen.s;
        const px = pic.width * pic.height;
        cached.set(s, { px, drawing });
        cachedPixels += px;
        // Those of this drawing stay, over the budget if need be, or they would push each other out frame after frame.
        for (const [old, c] of cached) {
          if (cachedPixels <= PICTURE_BUDGET || c.drawing === drawing) break;
          drop(old);
        }
      }
      pen.copy(pic, s.x, s.y);
      return;
    }
    case SYM.package:
      return drawPackage(pen, env, s);
    case SYM.procedure:
      return drawProcedure(pen, env, s);
    case SYM.diagram:
      return drawDiagramSymbol(pen, env, s);
    case SYM.inheritance:
      return drawInheritance(pen, env, s);
  }
}
