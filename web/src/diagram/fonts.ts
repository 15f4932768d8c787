// Canvas fonts of the font styles, prepared once when the styles arrive:
// the size in CSS pixels and the canvas font text.
import type { FontStyle, ModelStore } from "../decode";

export interface PreparedFont {
  /** Size in CSS pixels. */
  size: number;
  /** The canvas font text, at the device scale. */
  text: string;
  color: string;
  underline: boolean;
  /** The device pixel ratio of text. */
  ratio: number;
  /** The canvas font text at another device scale, the last one asked for. */
  scaled?: { s: number; text: string };
}

const prepared = new WeakMap<FontStyle, PreparedFont>();

/** Points to CSS pixels: 9 pt is 11 px, 10 pt 13 px. */
export function pixelSize(points: number): number {
  return Math.round((points * 5) / 4);
}

/** Family names that are not plain words are quoted so the canvas takes them. */
function quoted(name: string): string {
  // Unquoted, every word must be a CSS identifier.
  if (name.split(" ").every((w) => /^-?[A-Za-z_\u00a0-\uffff][\w\u00a0-\uffff-]*$/.test(w))) return name;
  return '"' + name.replace(/["\\]/g, "") + '"';
}

const SANS = ["Liberation Sans", "Arimo", "Helvetica", "sans-serif"];
const SERIF = ["Liberation Serif", "Tinos", "Times", "serif"];
const MONO = ["Liberation Mono", "Cousine", "Courier", "monospace"];
// Song fonts set Latin letters half an em wide, as the CJK monospace fonts do.
const CJK_SONG = ["SimSun", "NSimSun", "Noto Sans Mono CJK SC", "Source Han Mono SC", "monospace"];
const CJK_SANS = ["Microsoft YaHei", "SimHei", "PingFang SC", "Noto Sans CJK SC", "WenQuanYi Micro Hei", "sans-serif"];

/**
 * Fonts with the widths of the ones models are laid out in, for machines
 * that lack those: the metric-compatible free fonts first, then the usual
 * look-alikes and the generic family. Keys are lower case.
 */
const FALLBACKS: { [family: string]: string[] } = {
  arial: SANS,
  helvetica: SANS,
  "microsoft sans serif": SANS,
  "ms sans serif": SANS,
  tahoma: ["DejaVu Sans", ...SANS],
  verdana: ["DejaVu Sans", ...SANS],
  "times new roman": SERIF,
  times: SERIF,
  "courier new": MONO,
  courier: MONO,
  simsun: CJK_SONG,
  nsimsun: CJK_SONG,
  宋体: CJK_SONG,
  新宋体: CJK_SONG,
  simhei: CJK_SANS,
  黑体: CJK_SANS,
  "microsoft yahei": CJK_SANS,
  微软雅黑: CJK_SANS,
};

/** The canvas font family list of a model's font name. */
export function familyList(name: string): string {
  const f = name.trim();
  if (f === "") return "sans-serif";
  const list = [f, ...(FALLBACKS[f.toLowerCase()] ?? ["sans-serif"])];
  return list.filter((n, i) => list.findIndex((m) => m.toLowerCase() === n.toLowerCase()) === i).map(quoted).join(", ");
}

export function fontText(f: FontStyle, px: number): string {
  return `${f.italic ? "italic" : "normal"} ${f.bold ? "bold" : "normal"} ${px}px ${familyList(f.family)}`;
}

/**
 * The font as the canvas takes it: the text is set and read back; a size
 * that the canvas changed to another positive number is taken from it.
 */
export function prepareFont(f: FontStyle, ratio: number, ctx?: { font: string }): PreparedFont {
  const size = pixelSize(f.size);
  let text = fontText(f, size * ratio);
  let kept = size;
  if (ctx) {
    ctx.font = text;
    const back = ctx.font;
    const m = /^(\d+(?:\.\d+)?)/.exec(back);
    if (m) {
      const n = parseFloat(m[1]);
      if (n > 0 && n !== size * ratio) kept = n / ratio;
    }
    text = back;
  }
  const p: PreparedFont = { size: kept, text, color: f.color, underline: f.underline, ratio };
  prepared.set(f, p);
  return p;
}

/** The prepared font; one not yet prepared (no canvas) is prepared without reading back. */
export function fontOf(f: FontStyle, ratio = 1): PreparedFont {
  return prepared.get(f) ?? prepareFont(f, ratio);
}

/**
 * The canvas font text at device scale s (device pixels per diagram unit):
 * the prepared text at the device pixel ratio it was prepared for, else
 * the kept size times s.
 */
export function fontTextAt(f: FontStyle, ratio: number, s: number): string {
  const p = fontOf(f, ratio);
  if (s === p.ratio) return p.text;
  if (p.scaled?.s !== s) p.scaled = { s, text: fontText(f, Math.round(p.size * s * 100) / 100) };
  return p.scaled.text;
}

/** Prepares every font style with an id from 1. */
export function prepareFonts(store: ModelStore, ratio: number, ctx?: { font: string }): void {
  for (const f of store.fontStyles.values()) if (f.id >= 1) prepareFont(f, ratio, ctx);
}
