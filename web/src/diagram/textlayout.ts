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
