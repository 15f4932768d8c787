// A small writer of the encoded model text, for hand-made test paragraphs.
// Lengths count code points, as the server counts them.

export function cp(s: string): number {
  return [...s].length;
}

export function hex(v: number, width: number): string {
  return v.toString(16).toUpperCase().padStart(width, "0");
}

/** One field; texts over 32767 code points become several fields of the tag. */
export function field(tag: number, value: string | number): string {
  const s = String(value);
  const chars = [...s];
  let out = "";
  let i = 0;
  while (chars.length - i > 32767) {
    out += hex(0xfffe0 + tag, 5) + chars.slice(i, i + 32767).join("");
    i += 32767;
  }
  const rest = chars.slice(i).join("");
  return out + hex(cp(rest) * 32 + tag, 5) + rest;
}

/** Fields from a tag-to-value table, in tag order; undefined values are left out. */
export function fields(values: { [tag: number]: string | number | undefined }): string {
  return Object.keys(values)
    .map(Number)
    .sort((a, b) => a - b)
    .filter((t) => values[t] !== undefined)
    .map((t) => field(t, values[t] as string | number))
    .join("");
}

export function id4(v: number): string {
  return hex(v, 4);
}

/** Records of a list block: 5 digits of length, then the text. */
export function records(...texts: string[]): string {
  return texts.map((t) => hex(cp(t), 5) + t).join("");
}

export function block(kind: number, body: string): string {
  return hex(cp(body) * 16 + kind, 8) + body;
}

export function paragraph0(count: number, ...blocks: string[]): string {
  return hex(count, 4) + blocks.join("");
}

// Record texts by kind; `f` holds the fields (and nested fields) already written.
export const rec = {
  domain: (id: number, f: string) => id4(id) + f,
  user: (id: number, f: string) => id4(id) + f,
  package: (id: number, pid: number, f: string) => id4(id) + id4(pid) + f,
  entity: (id: number, pid: number, f: string) => id4(id) + id4(pid) + f,
  attribute: (id: number, flags: number, f: string) => id4(id) + hex(flags, 2) + f,
  identifier: (id: number, primary: number, f: string) => id4(id) + hex(primary, 1) + f,
  relationship: (id: number, flags: number, e1: number, e2: number, f: string) =>
    id4(id) + hex(flags, 3) + id4(e1) + id4(e2) + f,
  inheritance: (id: number, flags: number, parent: number, f: string) => id4(id) + hex(flags, 1) + id4(parent) + f,
  link: (id: number, a: number, b: number) => id4(id) + id4(a) + id4(b),
  shortcut: (id: number, target: number, f: string) => id4(id) + id4(target) + f,
  owned: (id: number, pid: number, f: string) => id4(id) + id4(pid) + f,
  column: (id: number, flags: number, f: string) => id4(id) + hex(flags, 2) + f,
  key: (id: number, primary: number, f: string) => id4(id) + hex(primary, 1) + f,
  plain: (id: number, f: string) => id4(id) + f,
  reference: (id: number, f: string) => "1" + id4(id) + f,
  vreference: (id: number, f: string) => "2" + id4(id) + f,
};

export function idRun(...ids: number[]): string {
  return ids.map(id4).join("");
}

// Style records: 4 digits (length × 16 + kind), then the text.
export function style(kind: number, text: string): string {
  return hex(cp(text) * 16 + kind, 4) + text;
}

export function symbolFontStyle(id: number, slots: [role: number, font: number][]): string {
  return style(1, hex(id, 3) + slots.map(([r, f]) => hex(r, 2) + hex(f, 2)).join(""));
}

// Diagram blocks: the id, then fields of 4 digits (length × 32 + type).
export function dfield(type: number, value: string): string {
  return hex(cp(value) * 32 + type, 4) + value;
}

export function diagramBlock(id: number, ...dfields: string[]): string {
  return block(9, id4(id) + dfields.join(""));
}
