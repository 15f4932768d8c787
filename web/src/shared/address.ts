// The page's address: what a link names, kept in the fragment so that the
// server answers every link with the page itself.
//   #m=<model id>&v=<version>&c=<version>&d=<diagram>&s=<kind>:<object>&o=<kind>:<object>
// v is the upload (its number in the model's history) shown when it is not
// the newest, c the older upload it is compared with; d is the diagram
// shown, s the object whose symbol is selected in it, o the object whose
// details are open. A diagram or object is named by its code, preceded by
// its package's code and "/" when the code repeats in the model; every
// code is percent-encoded.
import type { Labels, LangIndex } from "./lang";

/** An object named by what stays the same across versions of a model. */
export interface ObjectName {
  kind: string;
  code: string;
  /** The code of the object's package, given when the code alone is not unique. */
  pkg?: string;
}

export interface Address {
  model?: number;
  /** The upload shown, by its number in the model's history; the newest when absent. */
  version?: number;
  /** The older upload the shown one is compared with. */
  compare?: number;
  diagram?: ObjectName;
  selected?: ObjectName;
  opened?: ObjectName;
}

const enc = encodeURIComponent;

function dec(s: string): string | undefined {
  try {
    return decodeURIComponent(s);
  } catch {
    return undefined;
  }
}

function nameText(n: ObjectName): string {
  return (n.pkg !== undefined ? enc(n.pkg) + "/" : "") + enc(n.code);
}

/** [pkg/]code, split before decoding so that an encoded "/" stays in the code. */
function parseName(kind: string, raw: string): ObjectName | undefined {
  const slash = raw.indexOf("/");
  const code = dec(slash < 0 ? raw : raw.slice(slash + 1));
  const pkg = slash < 0 ? undefined : dec(raw.slice(0, slash));
  if (!code || pkg === "") return undefined;
  return pkg === undefined ? { kind, code } : { kind, code, pkg };
}

function parseKindName(raw: string): ObjectName | undefined {
  const colon = raw.indexOf(":");
  if (colon <= 0) return undefined;
  const kind = dec(raw.slice(0, colon));
  return kind ? parseName(kind, raw.slice(colon + 1)) : undefined;
}

function positive(raw: string): number | undefined {
  return /^[1-9][0-9]{0,15}$/.test(raw) ? Number(raw) : undefined;
}

const KEYS: { [key: string]: keyof Address } = { m: "model", v: "version", c: "compare", d: "diagram", s: "selected", o: "opened" };

/** Reads a fragment (with or without its "#"); parts it cannot read are left out. */
export function parseAddress(fragment: string): Address {
  const a: Address = {};
  const text = fragment.startsWith("#") ? fragment.slice(1) : fragment;
  for (const part of text.split("&")) {
    const eq = part.indexOf("=");
    if (eq < 0) continue;
    const key = part.slice(0, eq);
    const raw = part.slice(eq + 1);
    const value =
      key === "m" || key === "v" || key === "c"
        ? positive(raw)
        : key === "d"
          ? parseName("diagram", raw)
          : key === "s" || key === "o"
            ? parseKindName(raw)
            : undefined;
    if (value !== undefined) Object.assign(a, { [KEYS[key]]: value });
  }
  // Without a model the rest names nothing.
  return a.model === undefined ? {} : a;
}

/** The fragment of an address, "#" included; empty for the model list. */
export function formatAddress(a: Address): string {
  if (a.model === undefined) return "";
  const parts = ["m=" + a.model];
  if (a.version !== undefined) parts.push("v=" + a.version);
  if (a.compare !== undefined) parts.push("c=" + a.compare);
  if (a.diagram) parts.push("d=" + nameText(a.diagram));
  if (a.selected) parts.push("s=" + enc(a.selected.kind) + ":" + nameText(a.selected));
  if (a.opened) parts.push("o=" + enc(a.opened.kind) + ":" + nameText(a.opened));
  return "#" + parts.join("&");
}

/** The kinds of the address as the messages call them. */
const KIND_WORDS: Labels<{ [kind: string]: string }> = [
  {
    entity: "entity",
    table: "table",
    view: "view",
    procedure: "procedure",
    package: "package",
    relationship: "relationship",
    reference: "reference",
    vreference: "view reference",
    diagram: "diagram",
  },
  {
    entity: "实体",
    table: "表格",
    view: "视图",
    procedure: "存储过程",
    package: "包",
    relationship: "实体关系",
    reference: "引用",
    vreference: "视图引用",
    diagram: "图",
  },
];

/** A name as the user reads it in a message: kind, package path and code. */
export function describeName(n: ObjectName, lang: LangIndex): string {
  return `${KIND_WORDS[lang][n.kind] ?? n.kind} ${n.pkg !== undefined ? n.pkg + "/" : ""}${n.code}`;
}

/** What the page keeps with each entry of the browser's history it writes. */
export interface EntryState {
  /** Marks the entries this page wrote. */
  vantorel: 1;
  /** The entry's place: one more than the entry it was added on. */
  n: number;
}

export function isEntryState(s: unknown): s is EntryState {
  return typeof s === "object" && s !== null && (s as EntryState).vantorel === 1 && typeof (s as EntryState).n === "number";
}

/** The place of the history's current entry; 0 for one this page did not write. */
export function entryNumber(h: History): number {
  const s: unknown = h.state;
  return isEntryState(s) ? s.n : 0;
}

/** Adds an entry with the fragment (push), or rewrites the current one; an empty fragment is the list. */
export function writeEntry(w: Window, fragment: string, push: boolean): void {
  const state: EntryState = { vantorel: 1, n: entryNumber(w.history) + (push ? 1 : 0) };
  const url = fragment || w.location.pathname + w.location.search;
  if (push) w.history.pushState(state, "", url);
  else w.history.replaceState(state, "", url);
}

/** Labels of the link messages. */
export const MODEL_NOT_FOUND: Labels = [
  "The model this link names was not found; here is the list of models.",
  "未找到链接所指的模型，现显示模型列表。",
];
export const PART_NOT_FOUND: Labels = ["Not found in this model, shown without it: ", "此模型中未找到以下内容，已略过："];
