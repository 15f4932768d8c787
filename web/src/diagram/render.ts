// A whole drawing of a diagram's symbols onto one pen, in the layers'
// order (links and free shapes below the boxes), every symbol drawn
// directly: what exports and print draw through the canvas or the SVG writer.
import { drawFreeLine, drawRegion } from "./draw_free";
import { drawLink } from "./draw_link";
import { drawObject } from "./draw_object";
import type { DrawEnv } from "./env";
import type { Pen } from "./pen";
import type { AnySymbol, DiagramContent } from "./types";

export interface RenderOptions {
  /** Only these symbols; by default all. */
  only?: ReadonlySet<AnySymbol>;
  /** Called before and after each symbol, for the SVG writer's groups. */
  around?: (s: AnySymbol, begin: boolean) => void;
}

export function renderContent(pen: Pen, env: DrawEnv, c: DiagramContent, opts: RenderOptions = {}): void {
  const direct = pen.direct;
  pen.direct = true;
  const one = (s: AnySymbol | undefined) => {
    if (!s || (opts.only && !opts.only.has(s))) return;
    opts.around?.(s, true);
    if (s.kind === "object") drawObject(pen, env, s);
    else if (s.kind === "link") drawLink(pen, s);
    else if (s.kind === "region") drawRegion(pen, s);
    else drawFreeLine(pen, s);
    opts.around?.(s, false);
  };
  for (const s of c.links) one(s);
  for (const s of c.objects) one(s);
  pen.direct = direct;
}
