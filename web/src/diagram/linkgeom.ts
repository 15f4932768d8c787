// Geometry of a link, computed when it is read: end points on the borders
// of its symbols, end marks by kind, and hit boxes.
import type { ModelStore } from "../decode";
import { endPoints, type Rect } from "./exit";
import { hitBoxes } from "./hitbox";
import { cardinalityMark, filledArrow, noMark, openArrow } from "./marks";
import { type EndMark, type LinkGeometry, type LinkSymbol, type Pt, SYM } from "./types";

/** Marks of a relationship's ends from its flags: [source, destination]. */
export function relationshipMarks(flags: number | undefined): [number, number] {
  if (flags === undefined) return [0, 1];
  const dep = (flags >> 4) & 3;
  const src = ((flags >> 2) & 3) + (dep === 1 ? 4 : 0);
  const dst = (flags & 3) + (dep === 2 ? 4 : 0);
  return [src, dst];
}

function rectOf(s: { x: number; y: number; w: number; h: number } | undefined): Rect | undefined {
  return s ? { x: s.x, y: s.y, w: s.w, h: s.h } : undefined;
}

export interface LinkInput {
  type: number;
  points: Pt[];
  src?: Rect;
  dst?: Rect;
  /** Flags of the relationship shown, for relationship links. */
  relFlags?: number;
}

/** Main-line segments: source attach, the intermediate points, destination attach. */
export function mainLine(points: Pt[], srcMark: EndMark, dstMark: EndMark): Pt[] {
  return [srcMark.attach, ...points.slice(1, -1), dstMark.attach];
}

export function linkGeometry(l: LinkInput): LinkGeometry | undefined {
  const pts = l.points;
  const n = pts.length;
  if (n < 2) return undefined;
  const [src, dst] = endPoints(pts, l.src, l.dst);
  let srcMark: EndMark;
  let dstMark: EndMark;
  // Arrows look back along the link: the second-to-last point, or the source end of a straight link.
  const arrowRef = n > 2 ? pts[n - 2] : src;
  switch (l.type) {
    case SYM.relationship: {
      const [ms, md] = relationshipMarks(l.relFlags);
      srcMark = cardinalityMark(ms, src, pts[1], l.src);
      dstMark = cardinalityMark(md, dst, pts[n - 2], l.dst);
      break;
    }
    case SYM.trace:
      srcMark = noMark(src);
      dstMark = openArrow(dst, arrowRef);
      break;
    case SYM.inheritanceRoot:
    case SYM.reference:
    case SYM.viewReference:
      srcMark = noMark(src);
      dstMark = filledArrow(dst, arrowRef);
      break;
    default:
      srcMark = noMark(src);
      dstMark = noMark(dst);
  }
  const line = mainLine(pts, srcMark, dstMark);
  const parts: Pt[][] = [...srcMark.hit, ...dstMark.hit];
  for (let i = 0; i + 1 < line.length; i++) parts.push([line[i], line[i + 1]]);
  return { src, dst, srcMark, dstMark, hit: hitBoxes(parts, src) };
}

/** How far a link's marks and hit boxes reach beyond its points: the longest mark (about 33 units), the 5-unit tolerance and the hit margin. */
export const MARK_REACH = 44;

/**
 * Prepares a link when it is read: the relationship's flags and a box
 * that holds whatever the link will draw. The geometry itself is
 * computed when the link is first drawn or hit, so that a diagram with
 * thousands of links is read quickly.
 */
export function prepareLink(store: ModelStore, link: LinkSymbol): void {
  if (link.type === SYM.relationship) {
    const r = store.resolve(link.ref);
    if (r && r.kind === "relationship") link.relFlags = r.flags;
  }
  if (link.points.length < 2) {
    link.geo = null;
    return;
  }
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (const p of link.points) {
    x0 = Math.min(x0, p.x);
    y0 = Math.min(y0, p.y);
    x1 = Math.max(x1, p.x);
    y1 = Math.max(y1, p.y);
  }
  link.reach = { x0: x0 - MARK_REACH, y0: y0 - MARK_REACH, x1: x1 + MARK_REACH, y1: y1 + MARK_REACH };
}

/** The geometry of a link symbol, computed once. */
export function geometryOf(link: LinkSymbol): LinkGeometry | undefined {
  if (link.geo === undefined) {
    link.geo =
      linkGeometry({
        type: link.type,
        points: link.points,
        src: rectOf(link.src),
        dst: rectOf(link.dst),
        relFlags: link.relFlags,
      }) ?? null;
  }
  return link.geo ?? undefined;
}
