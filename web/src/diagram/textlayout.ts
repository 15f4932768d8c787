// Breaking texts into lines that fit a width, and placing the lines of a
// free text in its shape.

export type Measure = (text: string) => number;

/**
 * Lines of a text: a break at every line feed and before any character
 * that would make the line wider than width. A character wider than the
 * width on its own still gets a line.
 */
export function breakLines(text: string, width: number, measure: Measure): string[] {
  const out: string[] = [];
  for (const para of text.split("\n")) {
    let line = "";
    for (const ch of para) {
      if (line !== "" && measure(line + ch) > width) {
        out.push(line);
        line = ch;
      } else line += ch;
    }
    out.push(line);
  }
  return out;
}

/** The ellipsis that ends a text cut to fit. */
export const ELLIPSIS = "\u2026";

/**
 * A text that fits room: the text itself, else its longest beginning that
 * fits with an ellipsis after it, cut between characters (never inside a
 * surrogate pair); empty when not even the ellipsis fits.
 */
export function fitText(text: string, room: number, measure: Measure): string {
  if (measure(text) <= room) return text;
  const chars = Array.from(text);
  let lo = 0;
  let hi = chars.length - 1;
  // The longest beginning of lo characters that fits, by halving.
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (measure(chars.slice(0, mid).join("") + ELLIPSIS) <= room) lo = mid;
    else hi = mid - 1;
  }
  if (lo === 0 && measure(ELLIPSIS) > room) return "";
  return chars.slice(0, lo).join("").trimEnd() + ELLIPSIS;
}

export interface PlacedLine {
  text: string;
  baseline: number;
}

/**
 * Free text of font size s in a shape of height h: centred vertically
 * unless the block is not lower than the shape, then from the top; lines
 * 1.2·s apart while the baseline stays within h, the last line only when
 * every earlier one fitted.
 */
export function placeFreeText(lines: string[], s: number, h: number): PlacedLine[] {
  const breaks = lines.length - 1;
  const block = breaks * 1.2 * s + s;
  let y = block >= h ? s : (h - block) / 2 + s;
  const out: PlacedLine[] = [];
  for (let i = 0; i < breaks; i++) {
    if (y > h) return out;
    out.push({ text: lines[i], baseline: y });
    y += 1.2 * s;
  }
  out.push({ text: lines[breaks], baseline: y });
  return out;
}

/** A name broken into lines, centred as a block: first baseline and line distance. */
export function titleBlock(lines: number, size: number, h: number): { first: number; step: number } {
  return { first: (h - (lines * size + 2.5 * (lines - 1))) / 2 + size, step: size + 2.5 };
}
