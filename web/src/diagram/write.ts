// Writing one text in a font style: colour, alignment, underline.
import type { FontStyle } from "../decode";
import { fontOf, fontTextAt } from "./fonts";
import type { Pen } from "./pen";
import { fitText } from "./textlayout";

/** Sets the font and its colour; without a font the canvas keeps what it has. */
export function useFont(pen: Pen, f: FontStyle | undefined): void {
  if (!f) return;
  pen.font(fontTextAt(f, pen.ratio, pen.s));
  pen.fillStyle(fontOf(f, pen.ratio).color);
}

/**
 * Writes text with its baseline at y: left-aligned at x, or centred over
 * width. Given a right edge, a text that would pass it is cut there with
 * an ellipsis (a centred one then starts at x). Returns the measured width.
 */
export function write(
  pen: Pen,
  text: string,
  x: number,
  y: number,
  width: number,
  centred: boolean,
  f: FontStyle | undefined,
  right?: number,
): number {
  if (text === "") return 0;
  useFont(pen, f);
  let tw = pen.measure(text);
  let tx = centred ? x + Math.round(width / 2) - Math.round(tw / 2) : x;
  if (right !== undefined && (tx < x || tx + tw > right)) {
    // A pixel of room at each side, so that no glyph touches the border.
    text = fitText(text, right - x - 2, (t) => pen.measure(t));
    if (text === "") return 0;
    tw = pen.measure(text);
    tx = centred ? Math.max(x + 1, x + Math.round(width / 2) - Math.round(tw / 2)) : x;
  }
  pen.text(text, tx, y);
  if (f && fontOf(f, pen.ratio).underline) {
    const sharp = pen.sharp;
    pen.sharp = true;
    pen.dash(1);
    pen.begin();
    pen.M(tx, y + 1);
    pen.L(tx + Math.round(tw), y + 1);
    pen.stroke();
    pen.sharp = sharp;
  }
  return tw;
}
