// Highlighting of a search keyword inside page mark-up. The mark-up is read
// as units: a tag, an escape such as "&amp;" (one character), or one plain
// character. A match covers whole units only and never crosses a tag, so no
// escape or tag is ever split, and each text is highlighted on its own
// before texts are joined.

interface Unit {
  /** Where the unit starts and ends in the mark-up. */
  from: number;
  to: number;
  /** The character it stands for; undefined for a tag. */
  ch?: string;
}

const NAMED: { [name: string]: string } = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'", nbsp: " " }; // a kept space matches a typed one

function entityChar(e: string): string | undefined {
  if (e[0] !== "#") return NAMED[e.toLowerCase()];
  const n = e[1] === "x" || e[1] === "X" ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10);
  return Number.isFinite(n) && n >= 0 && n <= 0x10ffff ? String.fromCodePoint(n) : undefined;
}

const TOKEN = /<[^>]*>|&(#\d+|#x[0-9a-fA-F]+|[a-zA-Z]+);/y;

function units(markup: string): Unit[] {
  const out: Unit[] = [];
  let i = 0;
  while (i < markup.length) {
    TOKEN.lastIndex = i;
    const m = TOKEN.exec(markup);
    if (m) {
      const to = i + m[0].length;
      if (m[0][0] === "<") out.push({ from: i, to });
      else out.push({ from: i, to, ch: entityChar(m[1]) ?? m[0] });
      i = to;
      continue;
    }
    const cp = markup.codePointAt(i)!;
    const to = i + (cp > 0xffff ? 2 : 1);
    out.push({ from: i, to, ch: markup.slice(i, to) });
    i = to;
  }
  return out;
}

function fold(ch: string): string {
  return ch.toLowerCase();
}

/** Unit ranges [start, end) of every non-overlapping occurrence of key, in any letter case. */
function matches(us: Unit[], key: string): [number, number][] {
  const k = Array.from(key, fold);
  const found: [number, number][] = [];
  if (k.length === 0) return found;
  let i = 0;
  while (i + k.length <= us.length) {
    let j = 0;
    while (j < k.length && us[i + j].ch !== undefined && fold(us[i + j].ch!) === k[j]) j++;
    if (j === k.length) {
      found.push([i, i + j]);
      i += j;
    } else i++;
  }
  return found;
}

/** Whether the text shown by the mark-up contains key in any letter case. */
export function containsKey(markup: string, key: string): boolean {
  return key === "" || matches(units(markup), key).length > 0;
}

/** Wraps every occurrence of key in a span of class matched. */
export function highlight(markup: string, key: string): string {
  const us = units(markup);
  const found = matches(us, key);
  if (found.length === 0) return markup;
  let out = "";
  let at = 0;
  for (const [a, b] of found) {
    const from = us[a].from;
    const to = us[b - 1].to;
    out += markup.slice(at, from) + '<span class="matched">' + markup.slice(from, to) + "</span>";
    at = to;
  }
  return out + markup.slice(at);
}
