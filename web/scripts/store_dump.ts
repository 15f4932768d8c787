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
import { dumpStore } from "./dump";

function decodeDump(paragraphs: string[]): string {
  const warnings: string[] = [];
  const warn = console.warn;
  console.warn = (...a: unknown[]) => void warnings.push(a.map(String).join(" "));
  try {
    const store = new ModelStore();
    const decoder = new Decoder(store, { send() {}, post() {} }, diagramReaders(store));
    paragraphs.forEach((p, i) => decoder.decode(i === 0 ? p.slice(4) : p));
    return dumpStore(store, decoder.errors, warnings, contentOf);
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
