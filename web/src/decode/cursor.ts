// Reads the encoded model text. Every length in the format counts Unicode
// code points, while JavaScript strings index UTF-16 units, so a text that
// holds surrogate pairs is walked character by character; a text without
// any is sliced directly.

export class DecodeError extends Error {}

/** A character beyond the BMP: a surrogate pair, the one thing that is two units but one code point. */
const PAIR = /[\u{10000}-\u{10FFFF}]/u;

/** Whether s holds a surrogate pair (a lone surrogate counts one, as any other unit). */
export function hasPairs(s: string): boolean {
  return PAIR.test(s);
}

export class Cursor {
  private s: string;
  private pos: number;
  private end: number;
  /** Whether the text holds surrogate pairs; found out when a length is first needed. */
  private astral: boolean | undefined;

  constructor(s: string, start = 0, end = s.length, astral?: boolean) {
    this.s = s;
    this.pos = start;
    this.end = end;
    this.astral = astral;
  }

  /** The cursor moved over another text, as a new one would be made. */
  over(s: string, start = 0, end = s.length, astral?: boolean): this {
    this.s = s;
    this.pos = start;
    this.end = end;
    this.astral = astral;
    return this;
  }

  get done(): boolean {
    return this.pos >= this.end;
  }

  /** UTF-16 units spanned by the next n code points. */
  private span(n: number): number {
    if (n < 0) throw new DecodeError(`negative length at ${this.pos}`);
    if (this.astral === undefined) this.astral = hasPairs(this.s);
    if (!this.astral) {
      if (this.pos + n > this.end) throw this.short(n);
      return n;
    }
    let p = this.pos;
    for (let i = 0; i < n; i++) {
      if (p >= this.end) throw this.short(n);
      const c = this.s.charCodeAt(p);
      p += c >= 0xd800 && c <= 0xdbff && p + 1 < this.end && isLow(this.s.charCodeAt(p + 1)) ? 2 : 1;
    }
    return p - this.pos;
  }

  private short(n: number): DecodeError {
    return new DecodeError(`text ends before ${n} characters at ${this.pos}`);
  }

  /** The next n code points as a string. */
  take(n: number): string {
    const len = this.span(n);
    const out = this.s.slice(this.pos, this.pos + len);
    this.pos += len;
    return out;
  }

  /** A cursor over the next n code points, without copying. */
  sub(n: number): Cursor {
    const len = this.span(n);
    const c = new Cursor(this.s, this.pos, this.pos + len, this.astral);
    this.pos += len;
    return c;
  }

  /** The rest as a string. */
  rest(): string {
    const out = this.s.slice(this.pos, this.end);
    this.pos = this.end;
    return out;
  }

  /** n hexadecimal digits as a number. */
  hex(n: number): number {
    if (this.pos + n > this.end) throw this.short(n);
    const v = hexAt(this.s, this.pos, n);
    this.pos += n;
    return v;
  }

  /** One character (code unit); used for the reference kind mark. */
  char(): string {
    if (this.pos >= this.end) throw this.short(1);
    return this.s[this.pos++];
  }
}

export function isLow(c: number): boolean {
  return c >= 0xdc00 && c <= 0xdfff;
}

/**
 * Values of the hexadecimal digits by character code, -1 for anything
 * else; one entry per UTF-16 code unit, so a lookup needs no range check.
 */
export const HEX = new Int8Array(0x10000).fill(-1);
for (let d = 0; d < 16; d++) {
  HEX["0123456789ABCDEF".charCodeAt(d)] = d;
  HEX["0123456789abcdef".charCodeAt(d)] = d;
}

export function hexDigit(c: number): number {
  return HEX[c] ?? -1;
}

/**
 * The n hexadecimal digits of s at p; every digit is looked up before the
 * one check, and only a failed check looks for the first bad digit. The
 * usual widths are spelt out: a loop costs more than the digits.
 */
export function hexAt(s: string, p: number, n: number): number {
  switch (n) {
    case 1: {
      const a = HEX[s.charCodeAt(p)];
      if (a < 0) throw badDigit(s, p);
      return a;
    }
    case 2: {
      const a = HEX[s.charCodeAt(p)];
      const b = HEX[s.charCodeAt(p + 1)];
      if ((a | b) < 0) throw badDigit(s, p);
      return (a << 4) | b;
    }
    case 3: {
      const a = HEX[s.charCodeAt(p)];
      const b = HEX[s.charCodeAt(p + 1)];
      const c = HEX[s.charCodeAt(p + 2)];
      if ((a | b | c) < 0) throw badDigit(s, p);
      return (a << 8) | (b << 4) | c;
    }
    case 4:
      return hex4At(s, p);
    case 5:
      return hex5At(s, p);
  }
  let v = 0;
  let bad = 0;
  for (let i = 0; i < n; i++) {
    const d = HEX[s.charCodeAt(p + i)];
    bad |= d;
    v = v * 16 + d;
  }
  if (bad < 0) throw badDigit(s, p);
  return v;
}

export function hex4At(s: string, p: number): number {
  const a = HEX[s.charCodeAt(p)];
  const b = HEX[s.charCodeAt(p + 1)];
  const c = HEX[s.charCodeAt(p + 2)];
  const d = HEX[s.charCodeAt(p + 3)];
  if ((a | b | c | d) < 0) throw badDigit(s, p);
  return (a << 12) | (b << 8) | (c << 4) | d;
}

export function hex5At(s: string, p: number): number {
  const a = HEX[s.charCodeAt(p)];
  const b = HEX[s.charCodeAt(p + 1)];
  const c = HEX[s.charCodeAt(p + 2)];
  const d = HEX[s.charCodeAt(p + 3)];
  const e = HEX[s.charCodeAt(p + 4)];
  if ((a | b | c | d | e) < 0) throw badDigit(s, p);
  return (a << 16) | (b << 12) | (c << 8) | (d << 4) | e;
}

/** The error for digits at p of which one is not hexadecimal. */
function badDigit(s: string, p: number): DecodeError {
  let i = 0;
  while (HEX[s.charCodeAt(p + i)] >= 0) i++;
  return new DecodeError(`hexadecimal digit expected at ${p + i}`);
}
