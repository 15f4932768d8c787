// Reads the records of one paragraph in place: positions index the
// paragraph string itself and every nested part is bounded by an end
// position, so walking a record allocates nothing but the values it keeps.
// Lengths in the format count code points; a paragraph without surrogates
// (nearly all) maps them one to one onto string positions.
import { DecodeError, hasSurrogates, hexAt, isLow } from "./cursor";
import { FieldScratch, needsEscape } from "./fields";
import type { ModelStore } from "./store";

/** Texts this long or shorter are shared (see ShortTexts). */
const SHORT = 12;
const SLOTS = 4096;

/**
 * One copy of each short text: codes, data types and names repeat across
 * thousands of records, and every copy kept would live as long as the
 * page. A table of slots by hash; a slot holds the last text that fell in
 * it, so the table stays small whatever the model.
 */
export class ShortTexts {
  private readonly slots: (string | undefined)[] = new Array(SLOTS);
  /** The hash of each slot's text: most texts that miss are told apart without reading the slot's. */
  private readonly hashes = new Int32Array(SLOTS);

  /** The text s[from, to), the copy kept when there is one. */
  get(s: string, from: number, to: number): string {
    let h = to - from;
    for (let i = from; i < to; i++) h = (Math.imul(h, 31) + s.charCodeAt(i)) | 0;
    return this.find(s, from, to, h);
  }

  /**
   * As get, for a text that is kept escaped: undefined when it holds a
   * character that escaping changes (see needsEscape in fields.ts), found
   * out in the same pass as the hash.
   */
  getPlain(s: string, from: number, to: number, lines: boolean): string | undefined {
    let h = to - from;
    for (let i = from; i < to; i++) {
      const c = s.charCodeAt(i);
      if (c <= 62 && (c === 38 || c === 60 || c === 62 || c === 34 || c === 39 || (lines && (c === 10 || c === 32)))) return undefined;
      h = (Math.imul(h, 31) + c) | 0;
    }
    return this.find(s, from, to, h);
  }

  private find(s: string, from: number, to: number, h: number): string {
    const slot = (h ^ (h >>> 13)) & (SLOTS - 1);
    if (this.hashes[slot] === h) {
      const t = this.slots[slot];
      if (t !== undefined && t.length === to - from) {
        let i = 0;
        while (i < t.length && t.charCodeAt(i) === s.charCodeAt(from + i)) i++;
        if (i === t.length) return t;
      }
    }
    this.hashes[slot] = h;
    return (this.slots[slot] = s.slice(from, to));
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
    /** Where records gather their fields while they are read (see readFields). */
    readonly fields = new FieldScratch(),
  ) {}

  /** Reads s from its beginning. */
  start(s: string): void {
    this.s = s;
    this.pos = 0;
    this.valueEnd = 0;
    this.astral = hasSurrogates(s);
  }

  /** s[from, to) unchanged; a short text is shared with earlier records. */
  text(from: number, to: number): string {
    return to - from <= SHORT ? this.shortTexts.get(this.s, from, to) : this.s.slice(from, to);
  }

  /** As text, or undefined for a text that escaping would change (see needsEscape). */
  plainText(from: number, to: number, lines: boolean): string | undefined {
    if (to - from <= SHORT) return this.shortTexts.getPlain(this.s, from, to, lines);
    return needsEscape(this.s, from, to, lines) ? undefined : this.s.slice(from, to);
  }

  /** The position n code points after pos, which must not pass end. */
  skip(n: number, end: number): number {
    if (n < 0) throw new DecodeError(`negative length at ${this.pos}`);
    const s = this.s;
    if (!this.astral) {
      if (this.pos + n > end) throw this.short(n);
      return this.pos + n;
    }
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
