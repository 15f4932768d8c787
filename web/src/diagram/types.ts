// What the diagram view keeps per diagram: the symbols read from the
// diagram record, the extent, the selection and the drawing queues.
import type { Diagram, FontStyle, LineFillStyle, ModelObject, SymbolFontStyle } from "../decode";
import type { Transform } from "./transform";

export interface Pt {
  x: number;
  y: number;
}

/** Field types of the diagram record that carry symbols. */
export const SYM = {
  entity: 2,
  package: 3,
  relationship: 4,
  trace: 5,
  inheritanceRoot: 6,
  inheritanceLink: 7,
  inheritance: 8,
  procedure: 9,
  view: 11,
  table: 12,
  reference: 13,
  free: 15,
  viewReference: 16,
  diagram: 17,
} as const;

export const OBJECT_TYPES: readonly number[] = [2, 3, 8, 9, 11, 12, 17];
export const LINK_TYPES: readonly number[] = [4, 5, 6, 7, 13, 16];

/** Free line shapes; every smaller free type is a region shape. */
export const FREE_POLYLINE = 129;
export const FREE_ARC = 130;
export const FREE_POLYGON = 131;

/** Box of a link or free line: part boxes and the box around all of them. */
export interface Box {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

export interface HitBoxes {
  overall: Box;
  parts: Box[];
}

export class ObjectSymbol {
  readonly kind = "object";
  /** The selection mark while the symbol is selected. */
  mark?: SelectionMark;
  /** Set when the diagram is complete; 0 for none. */
  synonym = 0;
  /** The drawn picture of entity, table and view symbols. */
  picture?: HTMLCanvasElement;
  /** Device pixels per diagram unit of the picture. */
  pictureScale = 0;
  /** Diagram symbols: how often a missing diagram was looked up again. */
  retries = 0;
  constructor(
    readonly diagram: Diagram,
    readonly type: number,
    readonly id: number,
    /** The object the record names: a shortcut stays a shortcut here. */
    readonly ref: ModelObject | undefined,
    readonly refId: number,
    public x: number,
    public y: number,
    public w: number,
    public h: number,
    readonly next: number,
    readonly option: number,
    readonly sfs: SymbolFontStyle | undefined,
    readonly lfs: LineFillStyle | undefined,
  ) {}
}

export interface EndMark {
  /** Polylines stroked with the link's dash style. */
  lines: Pt[][];
  /** Centre of a small circle, stroked solid. */
  circle?: Pt;
  /** Polygons filled and stroked solid in the line colour. */
  filled: Pt[][];
  /** Polylines whose boxes make the mark's hit area. */
  hit: Pt[][];
  /** Where the main line of the link starts or ends. */
  attach: Pt;
}

export interface LinkGeometry {
  src: Pt;
  dst: Pt;
  srcMark: EndMark;
  dstMark: EndMark;
  hit: HitBoxes;
}

export class LinkSymbol {
  readonly kind = "link";
  mark?: SelectionMark;
  /** Computed on first need (linkgeom.ts); null for a link without geometry. */
  geo?: LinkGeometry | null;
  /** A box that holds the link with its marks, known before its geometry. */
  reach?: Box;
  /** Flags of the relationship shown, for the cardinality marks. */
  relFlags?: number;
  constructor(
    readonly diagram: Diagram,
    readonly type: number,
    readonly id: number,
    readonly font: FontStyle | undefined,
    readonly src: ObjectSymbol | undefined,
    readonly dst: ObjectSymbol | undefined,
    readonly ref: ModelObject | undefined,
    readonly dash: number,
    /** "#" and six digits, or empty. */
    readonly lineColor: string,
    readonly points: Pt[],
    readonly cornerStyle: string,
    readonly arrowStyle: string,
  ) {}
}

/** One drawing step of a free region shape, relative to its corner. */
export type PathOp =
  | ["M", number, number]
  | ["L", number, number]
  | ["Q", number, number, number, number]
  | ["Z"]
  /** A whole circle: centre and radius. */
  | ["C", number, number, number]
  /** An elliptic arc: centre, radii, start and end angle. */
  | ["E", number, number, number, number, number, number]
  /** A rectangle with round corners: corner, size, radius. */
  | ["RR", number, number, number, number, number];

export interface ShapePath {
  ops: PathOp[];
  /** fs: fill then stroke; sf: stroke then fill; s: stroke only. */
  paint: "fs" | "sf" | "s";
  /** A fill colour of its own instead of the style's. */
  fill?: string;
  /** A stroke width of its own. */
  width?: number;
}

/** The head shared by free region and free line shapes. */
export interface FreeHead {
  diagram: Diagram;
  ftype: number;
  id: number;
  x: number;
  y: number;
  w: number;
  h: number;
  /** Dash style; above 1 a pattern. */
  dash: number;
}

abstract class FreeShape {
  readonly diagram: Diagram;
  readonly ftype: number;
  readonly id: number;
  x: number;
  y: number;
  w: number;
  h: number;
  readonly dash: number;
  mark?: SelectionMark;
  constructor(head: FreeHead) {
    this.diagram = head.diagram;
    this.ftype = head.ftype;
    this.id = head.id;
    this.x = head.x;
    this.y = head.y;
    this.w = head.w;
    this.h = head.h;
    this.dash = head.dash;
  }
}

export class FreeRegion extends FreeShape {
  readonly kind = "region";
  /** Outline polygon of the types that have one, computed when read. */
  outline?: Pt[];
  /** Text lines broken at the first drawing. */
  lines?: string[];
  constructor(
    head: FreeHead,
    readonly sfs: SymbolFontStyle | undefined,
    readonly lfs: LineFillStyle | undefined,
    /** Plain text for drawing: line feeds, no bold or italic mark-up. */
    readonly text: string,
    /** Page mark-up for the free text dialog. */
    readonly html: string,
  ) {
    super(head);
  }
}

export class FreeLine extends FreeShape {
  readonly kind = "line";
  hit!: HitBoxes;
  constructor(
    head: FreeHead,
    /** Arc orientation 0 to 4. */
    readonly rd: number,
    readonly font: SymbolFontStyle | undefined,
    readonly lineColor: string,
    readonly points: Pt[],
    readonly texts: string[],
  ) {
    super(head);
  }
}

export type LinkLike = LinkSymbol | FreeRegion | FreeLine;
export type AnySymbol = ObjectSymbol | LinkLike;

export interface SelectionMark {
  /** Handles are drawn at these points. */
  points: Pt[];
}

export interface Extent {
  minX: number;
  minY: number;
  maxX: number;
  maxY: number;
}

export interface Thumbnail {
  /** Null when the diagram has nothing to show in it. */
  canvas: HTMLCanvasElement | null;
  scale: number;
  width: number;
  height: number;
  /** The device pixel ratio it was drawn at. */
  ratio: number;
}

export type Layer = 0 | 1 | 2;

/** The diagram view's part of a diagram. */
export class DiagramContent {
  /** Object symbols by id (ids from 1). */
  readonly objects: (ObjectSymbol | undefined)[] = [];
  /** Links and free symbols by id (ids from 1). */
  readonly links: (LinkLike | undefined)[] = [];
  readonly extent: Extent = { minX: 10000, minY: 10000, maxX: -10000, maxY: -10000 };
  /** Selected symbols in order of selection. */
  readonly selection: AnySymbol[] = [];
  /** Where the view was when the diagram was left: origin and zoom. */
  remembered?: Transform;
  thumbnail?: Thumbnail;
  /** Per layer: whether the whole viewport is to be cleared, and what to draw. */
  readonly clears: [boolean, boolean, boolean] = [false, false, false];
  readonly queues: [LinkLike[], ObjectSymbol[], AnySymbol[]] = [[], [], []];
  /** Something is queued and waits for its animation frame. */
  redraw = false;
  constructor(readonly diagram: Diagram) {}

  widen(x: number, y: number, w: number, h: number): void {
    const e = this.extent;
    if (x < e.minX) e.minX = x;
    if (y < e.minY) e.minY = y;
    if (x + w > e.maxX) e.maxX = x + w;
    if (y + h > e.maxY) e.maxY = y + h;
  }

  emptyQueues(): void {
    for (let i = 0; i < 3; i++) {
      this.clears[i] = false;
      this.queues[i].length = 0;
    }
    this.redraw = false;
  }
}

/**
 * The diagram view's part of each diagram, beside the store rather than on
 * its records: it goes when the store's diagram goes.
 */
const contents = new WeakMap<Diagram, DiagramContent>();

/** The content of a diagram, made on first need. */
export function contentOf(d: Diagram): DiagramContent {
  let c = contents.get(d);
  if (!c) {
    c = new DiagramContent(d);
    contents.set(d, c);
  }
  return c;
}
