// Parts shared by the box symbols: fill and outline by the line-fill
// style, the shortcut marker and the mark of content cut off.
import type { LineFillStyle } from "../decode";
import { fillPaint } from "./fill";
import { picture } from "./images";
import type { Pen } from "./pen";
import type { ObjectSymbol } from "./types";

/** Fills the current path with the style's fill over the symbol's rectangle. */
export function fillWith(pen: Pen, lfs: LineFillStyle | undefined, s: { x: number; y: number; w: number; h: number }): void {
  if (lfs) pen.fillStyle(fillPaint(pen, lfs, s.x, s.y, s.w, s.h));
  pen.fill();
}

/** Strokes the current path in the style's line colour and dash. */
export function strokeWith(pen: Pen, lfs: LineFillStyle | undefined): void {
  if (lfs) {
    pen.strokeStyle(lfs.lineColor);
    pen.dash(lfs.dash);
  }
  pen.stroke();
  pen.dash(1);
}

/** A solid sharp line across the symbol at height y. */
export function separator(pen: Pen, lfs: LineFillStyle | undefined, s: ObjectSymbol, y: number): void {
  const sharp = pen.sharp;
  pen.sharp = true;
  if (lfs) pen.strokeStyle(lfs.lineColor);
  pen.dash(1);
  pen.begin();
  pen.M(s.x, s.y + y);
  pen.L(s.x + s.w, s.y + y);
  pen.stroke();
  pen.sharp = sharp;
}

/** `more.gif` at the bottom right: the content did not fit. */
export function moreMark(pen: Pen, s: ObjectSymbol): void {
  pen.image(picture("more.gif"), s.x + s.w - 21, s.y + s.h - 6, 20, 6);
}

/** `link.jpeg` at (1, 1): the symbol shows the target of a shortcut. */
export function shortcutMark(pen: Pen, s: ObjectSymbol, size = 11): void {
  pen.image(picture("link.jpeg"), s.x + 1, s.y + 1, size, size);
}

export function clipRect(pen: Pen, s: ObjectSymbol): void {
  pen.begin();
  pen.R(s.x, s.y, s.w + 1, s.h + 1);
  pen.clip();
}
