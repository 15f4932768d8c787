// Which symbol lies under a point: object symbols before links and free
// shapes, the highest id first.
import { hits } from "./hitbox";
import { geometryOf } from "./linkgeom";
import type { AnySymbol, DiagramContent, LinkLike, ObjectSymbol } from "./types";

function inRect(s: { x: number; y: number; w: number; h: number }, x: number, y: number): boolean {
  return x >= s.x && x <= s.x + s.w && y >= s.y && y <= s.y + s.h;
}

export function hitObject(c: DiagramContent, x: number, y: number): ObjectSymbol | undefined {
  for (let i = c.objects.length - 1; i >= 1; i--) {
    const s = c.objects[i];
    if (s && inRect(s, x, y)) return s;
  }
  return undefined;
}

export function linkHit(s: LinkLike, x: number, y: number): boolean {
  switch (s.kind) {
    case "region":
      return inRect(s, x, y);
    case "line":
      return hits(s.hit, x, y);
    default: {
      // The cheap box first: most links are far from the point.
      const r = s.reach;
      if (!r || x < r.x0 || x > r.x1 || y < r.y0 || y > r.y1) return false;
      const g = geometryOf(s);
      return g ? hits(g.hit, x, y) : false;
    }
  }
}

export function hitLink(c: DiagramContent, x: number, y: number): LinkLike | undefined {
  for (let i = c.links.length - 1; i >= 1; i--) {
    const s = c.links[i];
    if (s && linkHit(s, x, y)) return s;
  }
  return undefined;
}

export function hitAny(c: DiagramContent, x: number, y: number): AnySymbol | undefined {
  return hitObject(c, x, y) ?? hitLink(c, x, y);
}
