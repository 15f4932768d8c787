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

/** Computes and keeps the geometry of a link symbol. */
export function computeLink(store: ModelStore, link: LinkSymbol): void {
  let relFlags: number | undefined;
  if (link.type === SYM.relationship) {
    const r = store.resolve(link.ref);
    if (r && r.kind === "relationship") relFlags = r.flags;
  }
  link.geometry = linkGeometry({
    type: link.type,
    points: link.points,
    src: rectOf(link.src),
    dst: rectOf(link.dst),
    relFlags,
  });
}
