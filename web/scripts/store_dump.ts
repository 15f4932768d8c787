// Writes the whole object store that the decoder builds from each corpus
// model (with the diagram readers at work) as one text per model, so that
// two decoders can be compared file by file: every record's own members
// and getters, every diagram symbol, the decoder's errors and the warnings
// of left-out symbols. Damaged copies of each model (a digit spoiled, a
// paragraph cut short) are dumped too, for the error behaviour.
//   node scripts/run.mjs store_dump <output folder> [converter]
// (the converter: VANTOREL_CONVERT, else the usual build folders)
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { Decoder, ModelStore } from "../src/decode";
import { diagramReaders } from "../src/diagram/read";
import { contentOf } from "../src/diagram/types";

/** Caches made on demand, not content. */
const SKIP = new Set(["byId", "byCode"]);

function getters(o: object): string[] {
  const out: string[] = [];
  for (let p = Object.getPrototypeOf(o); p && p !== Object.prototype; p = Object.getPrototypeOf(p)) {
    for (const [k, d] of Object.entries(Object.getOwnPropertyDescriptors(p))) if (d.get && !out.includes(k)) out.push(k);
  }
  return out.sort();
}

function dumpStore(store: ModelStore, errors: string[], warnings: string[]): string {
  const top = new Map<object, string>();
  const parts: [string, Map<number, object>][] = [
    ["o", store.objects],
    ["d", store.domains],
    ["u", store.users],
    ["fs", store.fontStyles],
    ["sfs", store.symbolFontStyles],
    ["lfs", store.lineFillStyles],
    ["flt", store.filterStyles],
  ];
  for (const [p, m] of parts) for (const [id, o] of m) if (!top.has(o)) top.set(o, `${p}#${id}`);
  const seen = new Map<object, string>();
  const lines: string[] = [];
  const val = (v: unknown, path: string, own: boolean): unknown => {
    if (v === undefined) return "<u>";
    if (typeof v === "number") return Number.isNaN(v) ? "<NaN>" : Object.is(v, -0) ? "<-0>" : v;
    if (typeof v !== "object" && typeof v !== "function") return v;
    if (v === null) return null;
    if (typeof v === "function") return "<fn>";
    // Empty lists are shared or not as it comes; only their content counts.
    if ((Array.isArray(v) || ArrayBuffer.isView(v)) && (v as ArrayLike<unknown>).length === 0) return [];
    const t = top.get(v);
    if (t !== undefined && !own) return "@" + t;
    const s = seen.get(v);
    if (s !== undefined) return "@" + s;
    seen.set(v, path);
    if (Array.isArray(v) || ArrayBuffer.isView(v)) {
      const a = v as ArrayLike<unknown>;
      const out: unknown[] = [];
      for (let i = 0; i < a.length; i++) out.push(i in a ? val(a[i], `${path}[${i}]`, false) : "<hole>");
      return out;
    }
    if (v instanceof Map) return { "<map>": [...v].map(([k, x], i) => [val(k, `${path}<k${i}>`, false), val(x, `${path}<${i}>`, false)]) };
    const out: Record<string, unknown> = { "<class>": v.constructor?.name ?? "" };
    for (const k of getters(v)) out["get " + k] = val((v as Record<string, unknown>)[k], `${path}.${k}`, false);
    for (const k of Object.keys(v).sort()) if (!SKIP.has(k)) out[k] = val((v as Record<string, unknown>)[k], `${path}.${k}`, false);
    return out;
  };
  lines.push(JSON.stringify({ errors, warnings, root: store.root?.id, displayChoice: store.displayChoice }));
  for (const [p, m] of parts) for (const [id, o] of m) lines.push(`${p}#${id} ` + JSON.stringify(val(o, `${p}#${id}`, true)));
  // The diagram view's part of each diagram: its symbols.
  for (const o of store.objects.values()) {
    if (o.kind === "diagram") lines.push(`c#${o.id} ` + JSON.stringify(val(contentOf(o), `c#${o.id}`, true)));
  }
  return lines.join("\n") + "\n";
}

function decodeDump(paragraphs: string[]): string {
  const warnings: string[] = [];
  const warn = console.warn;
  console.warn = (...a: unknown[]) => void warnings.push(a.map(String).join(" "));
  try {
    const store = new ModelStore();
    const decoder = new Decoder(store, { send() {}, post() {} }, diagramReaders(store));
    paragraphs.forEach((p, i) => decoder.decode(i === 0 ? p.slice(4) : p));
    return dumpStore(store, decoder.errors, warnings);
  } finally {
    console.warn = warn;
  }
}

/** Damaged copies: one character replaced or the paragraph cut, at spread positions. */
function damaged(paragraphs: string[]): [string, string[]][] {
  const out: [string, string[]][] = [];
  for (let k = 0; k < 8; k++) {
    const i = k % paragraphs.length;
    const p = paragraphs[i];
    const at = 4 + Math.floor(((k * 7919 + 13) % 1000) / 1000 * Math.max(1, p.length - 4));
    const copy = [...paragraphs];
    copy[i] = k % 2 === 0 ? p.slice(0, at) + "G" + p.slice(at + 1) : p.slice(0, at);
    out.push([`damaged${k}`, copy]);
  }
  return out;
}

const [outDir, given] = process.argv.slice(2);
const converter =
  given ??
  process.env.VANTOREL_CONVERT ??
  ["../build/tools/vantorel-convert", "../build-web/tools/vantorel-convert"].find((p) => existsSync(p)) ??
  "vantorel-convert";
const corpus = process.env.VANTOREL_CORPUS_DIR ?? "../../shared/corpus";
mkdirSync(outDir, { recursive: true });
for (const f of readdirSync(corpus).filter((f) => /\.(ldm|pdm|cdm)$/i.test(f)).sort()) {
  let out: string;
  try {
    out = execFileSync(converter, [join(corpus, f)], { maxBuffer: 1 << 28, encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
  } catch {
    console.warn(`${f}: not converted, left out`);
    continue;
  }
  const paragraphs = JSON.parse(out) as string[];
  writeFileSync(join(outDir, f + ".dump"), decodeDump(paragraphs));
  for (const [name, copy] of damaged(paragraphs)) writeFileSync(join(outDir, `${f}.${name}.dump`), decodeDump(copy));
}
const extra = process.env.VANTOREL_DUMP_EXTRA; // a file of paragraphs (JSON) to dump as well
if (extra) writeFileSync(join(outDir, "extra.dump"), decodeDump(JSON.parse(readFileSync(extra, "utf8")) as string[]));
