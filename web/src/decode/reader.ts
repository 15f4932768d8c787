// Reads the records of one paragraph in place: positions index the
// paragraph string itself and every nested part is bounded by an end
// position, so walking a record allocates nothing but the values it keeps.
// Lengths in the format count code points; a paragraph without surrogates
// (nearly all) maps them one to one onto string positions.
import { DecodeError, hasPairs, hexAt, isLow } from "./cursor";
import { CLASS, ESCAPED, LINE, WIDE, escapeAt } from "./fields";
import type { ModelStore } from "./store";

/** Texts this long or shorter are shared (see ShortTexts). */
const SHORT = 12;
const SLOTS = 4096;

interface Tables {
  narrow: (string | undefined)[];
  /** Per narrow slot: the length plus one (0 for none yet), then the packed characters. */
  keys: Int32Array;
  wide: (string | undefined)[];
  /** The hash of each wide slot's text: most texts that miss are told apart without reading the slot's. */
  hashes: Int32Array;
}

/**
 * The tables made so far, by number of slots. Every ShortTexts shares
 * them and empties them when it is made: making them anew costs more than
 * emptying them, and a slot only ever hands its text out for the same
 * characters, whoever put it there.
 */
const made = new Map<number, Tables>();

/**
 * One copy of each short text: codes, data types and names repeat across
 * thousands of records, and every copy kept would live as long as the
 * page. Tables of slots by hash; a slot holds the last text that fell in
 * it, so the tables stay small whatever the model. A text of Latin-1
 * characters is known by its length and its characters packed 8 bits each
 * into three numbers, so that finding it reads it once; a text with wider
 * characters is known by a hash and compared with the slot's.
 */
export class ShortTexts {
  private readonly narrow: (string | undefined)[];
  private readonly keys: Int32Array;
  private readonly wide: (string | undefined)[];
  private readonly hashes: Int32Array;
  private readonly mask: number;

  /** slots: a power of two. */
  constructor(slots = SLOTS) {
    let t = made.get(slots);
    if (t === undefined) {
      t = { narrow: new Array(slots), keys: new Int32Array(slots * 4), wide: new Array(slots), hashes: new Int32Array(slots) };
      made.set(slots, t);
    } else {
      t.narrow.fill(undefined);
      t.keys.fill(0);
      t.wide.fill(undefined);
    }
    this.narrow = t.narrow;
    this.keys = t.keys;
    this.wide = t.wide;
    this.hashes = t.hashes;
    this.mask = slots - 1;
  }

  /** The text s[from, to), the copy kept when there is one. */
  get(s: string, from: number, to: number): string {
    return this.take(s, from, to, 0) as string;
  }

  /**
   * As get, for a text that is kept escaped: undefined when it holds a
   * character that escaping changes (see CLASS in fields.ts), found out in
   * the same pass.
   */
  getPlain(s: string, from: number, to: number, lines: boolean): string | undefined {
    return this.take(s, from, to, lines ? ESCAPED | LINE : ESCAPED);
  }

  /** The kept copy of s[from, to), or undefined when it holds a character of a class in mask. */
  private take(s: string, from: number, to: number, mask: number): string | undefined {
    let a = 0;
    let b = 0;
    let c = 0;
    let bits = 0;
    for (let i = from; i < to; i++) {
      const ch = s.charCodeAt(i);
      bits |= CLASS[ch];
      c = (c << 8) | (b >>> 24);
      b = (b << 8) | (a >>> 24);
      a = (a << 8) | ch;
    }
    if ((bits & mask) !== 0) return undefined;
    if ((bits & WIDE) !== 0) return this.findWide(s, from, to);
    const n = to - from + 1;
    let h = Math.imul(a, 0x9e3779b1) ^ Math.imul(b ^ n, 0x85ebca6b) ^ Math.imul(c, 0xc2b2ae35);
    h ^= h >>> 15;
    const slot = h & this.mask;
    const k = slot << 2;
    const keys = this.keys;
    if (keys[k] === n && keys[k + 1] === a && keys[k + 2] === b && keys[k + 3] === c) return this.narrow[slot];
    keys[k] = n;
    keys[k + 1] = a;
    keys[k + 2] = b;
    keys[k + 3] = c;
    return (this.narrow[slot] = s.slice(from, to));
  }

  private findWide(s: string, from: number, to: number): string {
    let h = to - from;
    for (let i = from; i < to; i++) h = (Math.imul(h, 31) + s.charCodeAt(i)) | 0;
    const slot = (h ^ (h >>> 13)) & this.mask;
    if (this.hashes[slot] === h) {
      const t = this.wide[slot];
      if (t !== undefined && t.length === to - from) {
        let i = 0;
        while (i < t.length && t.charCodeAt(i) === s.charCodeAt(from + i)) i++;
        if (i === t.length) return t;
      }
    }
    this.hashes[slot] = h;
    return (this.wide[slot] = s.slice(from, to));
  }
}

/**
 * One per decoder, started again on each paragraph: a reader made per
 * paragraph would die with it, and a collection that finds no reader alive
 * drops what optimized code knows of its shape, so the next paragraphs
 * would run unoptimized.
 */
export class Reader {
  s = "";
  pos = 0;
  /** End of the value of the field last read by field(); pos is its start. */
  valueEnd = 0;
  astral = false;

  constructor(
    readonly store: ModelStore,
    private readonly shortTexts = new ShortTexts(),
  ) {}

  /** Reads s from its beginning. */
  start(s: string): void {
    this.s = s;
    this.pos = 0;
    this.valueEnd = 0;
    this.astral = hasPairs(s);
  }

  /** s[from, to) unchanged; a short text is shared with earlier records. */
  text(from: number, to: number): string {
    return to - from <= SHORT ? this.shortTexts.get(this.s, from, to) : this.s.slice(from, to);
  }

  /** s[from, to) escaped for the page, as lines or not (see escapeAt); a short text that escaping leaves alone is shared. */
  escaped(from: number, to: number, lines: boolean): string {
    if (to - from <= SHORT) {
      const t = this.shortTexts.getPlain(this.s, from, to, lines);
      if (t !== undefined) return t;
    }
    return escapeAt(this.s, from, to, lines ? ESCAPED | LINE : ESCAPED);
  }

  /** The position n code points after pos, which must not pass end. */
  skip(n: number, end: number): number {
    if (!this.astral && n >= 0) {
      const to = this.pos + n;
      if (to > end) throw this.short(n);
      return to;
    }
    return this.skipAstral(n, end);
  }

  private skipAstral(n: number, end: number): number {
    if (n < 0) throw new DecodeError(`negative length at ${this.pos}`);
    const s = this.s;
    let p = this.pos;
    for (let i = 0; i < n; i++) {
      if (p >= end) throw this.short(n);
      const c = s.charCodeAt(p);
      p += c >= 0xd800 && c <= 0xdbff && p + 1 < end && isLow(s.charCodeAt(p + 1)) ? 2 : 1;
    }
    return p;
  }

  short(n: number): DecodeError {
    return new DecodeError(`text ends before ${n} characters at ${this.pos}`);
  }

  /** n hexadecimal digits as a number. */
  hex(n: number, end: number): number {
    const p = this.pos;
    if (p + n > end) throw this.short(n);
    const v = hexAt(this.s, p, n);
    this.pos = p + n;
    return v;
  }


  /**
   * A field header (5 digits: length × 32 + tag): leaves pos at the start
   * of the value and valueEnd at its end; returns the tag.
   */
  field(end: number): number {
    const h = this.hex(5, end);
    this.valueEnd = this.skip(h >>> 5, end);
    return h & 31;
  }

  /** A part of 5 digits of length and its text: leaves pos at the text and returns its end. */
  part(end: number): number {
    return this.skip(this.hex(5, end), end);
  }

  /** The value from pos to valueEnd, unchanged. */
  raw(): string {
    return this.text(this.pos, this.valueEnd);
  }

  /**
   * The value from pos to valueEnd as a decimal integer with an optional
   * leading "-"; NaN when it is anything else.
   */
  int(): number {
    const s = this.s;
    const end = this.valueEnd;
    let p = this.pos;
    const neg = p < end && s.charCodeAt(p) === 45;
    if (neg) p++;
    if (p >= end) return NaN;
    // Beyond 15 digits the sum below could round differently from parseInt.
    if (end - p > 15) {
      const v = this.s.slice(this.pos, end);
      return /^-?\d+$/.test(v) ? parseInt(v, 10) : NaN;
    }
    let v = 0;
    for (; p < end; p++) {
      const d = s.charCodeAt(p) - 48;
      if (d < 0 || d > 9) return NaN;
      v = v * 10 + d;
    }
    return neg ? -v : v;
  }
}
