// The small overview of a diagram: object symbols as filled rectangles,
// scaled so that the larger side of the extent is 150 pixels.
import { fillPaint } from "./fill";
import { Pen } from "./pen";
import { type DiagramContent, type Extent, SYM, type Thumbnail } from "./types";

export const THUMB_SIZE = 150;

/** Scale of the thumbnail, 0 when the extent is empty. */
export function thumbScale(e: Extent): number {
  const m = Math.max(e.maxX - e.minX, e.maxY - e.minY);
  return m > 0 ? THUMB_SIZE / m : 0;
}

export function buildThumbnail(c: DiagramContent, ratio: number): Thumbnail {
  const e = c.extent;
  const scale = thumbScale(e);
  if (scale === 0) return { canvas: null, scale: 0, width: 0, height: 0, ratio };
  const width = Math.round((e.maxX - e.minX) * scale);
  const height = Math.round((e.maxY - e.minY) * scale);
  const canvas = document.createElement("canvas");
  canvas.width = Math.max(1, Math.ceil(width * ratio));
  canvas.height = Math.max(1, Math.ceil(height * ratio));
  canvas.style.width = width + "px";
  canvas.style.height = height + "px";
  const ctx = canvas.getContext("2d");
  if (ctx) {
    const pen = new Pen(ctx, ratio, scale).at(e.minX, e.minY);
    for (const s of c.objects) {
      if (!s || s.type === SYM.inheritance) continue;
      pen.begin();
      pen.R(s.x, s.y, s.w, s.h);
      if (s.lfs) {
        pen.fillStyle(fillPaint(pen, s.lfs, s.x, s.y, s.w, s.h));
        pen.strokeStyle(s.lfs.lineColor);
        pen.dash(s.lfs.dash);
      }
      pen.fill();
      pen.stroke();
    }
  }
  return { canvas, scale, width, height, ratio };
}
