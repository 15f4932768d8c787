// Node-side timing of decoding a model's paragraphs (a JSON file of them,
// as vantorel-convert prints) against JSON.parse of as many characters of
// JSON: a quick companion of bench/diagram_browser.mjs while working on the
// decoder, which stays the measure of record.
//   node [--expose-gc] scripts/run.mjs decode_speed paragraphs.json [runs]
//   ALLOC=1 node --max-semi-space-size=512 --expose-gc scripts/run.mjs decode_speed paragraphs.json
import { readFileSync } from "node:fs";
import { Decoder, ModelStore } from "../src/decode";
import { diagramReaders } from "../src/diagram/read";

const [file, runsArg = "21"] = process.argv.slice(2);
const paragraphs = JSON.parse(readFileSync(file, "utf8")) as string[];
const gc = (globalThis as { gc?: () => void }).gc ?? (() => {});

function jsonOfSize(n: number): string {
  const out: string[] = [];
  let len = 2;
  for (let i = 0; len < n; i++) {
    const cols = [];
    for (let c = 0; c < 8; c++) cols.push({ id: i * 10 + c, name: "Column " + c, code: "C" + c, dataType: c ? "varchar(" + (20 + c) + ")" : "int4", mandatory: c < 2 ? 1 : 0 });
    const s = JSON.stringify({ id: i, name: "Table " + i, code: "T" + i, comment: "A comment of the table, 这是注释。", symbol: { x: (i % 20) * 165, y: Math.floor(i / 20) * 151, w: 124, h: 124 }, columns: cols });
    out.push(s);
    len += s.length + 1;
  }
  return "[" + out.join(",") + "]";
}

/**
 * last: what the latest decoding or parse made, alive until the next one;
 * resident: the store and decoder of the model the page has open, which
 * keep their objects' shapes alive, as in the browser.
 */
const held: { last?: unknown; resident?: unknown } = {};
function decodeOnce(): number {
  const store = new ModelStore();
  const decoder = new Decoder(store, { send() {}, post() {} }, diagramReaders(store));
  const t = performance.now();
  paragraphs.forEach((p, i) => decoder.decode(i === 0 ? p.slice(4) : p));
  const spent = performance.now() - t;
  if (decoder.errors.length) throw new Error(decoder.errors.join("; "));
  held.last = [store, decoder];
  return spent;
}
decodeOnce();
held.resident = held.last;
if (process.env.ALLOC) {
  // With a young generation large enough that no collection runs inside
  // one decoding (--max-semi-space-size=512 --expose-gc): the heap's growth
  // is what a decoding allocates, and what a collection leaves is the store.
  for (let i = 0; i < 3; i++) decodeOnce();
  held.last = undefined;
  gc();
  const h0 = process.memoryUsage().heapUsed;
  decodeOnce();
  const h1 = process.memoryUsage().heapUsed;
  gc();
  const h2 = process.memoryUsage().heapUsed;
  console.log(`allocated per decode ${((h1 - h0) / 1e6).toFixed(1)} MB, kept by the store ${((h2 - h0) / 1e6).toFixed(1)} MB`);
  process.exit(0);
}
const json = jsonOfSize(paragraphs.reduce((a, p) => a + p.length, 0));
const med = (a: number[]) => [...a].sort((x, y) => x - y)[a.length >> 1];
const dec: number[] = [];
const par: number[] = [];
for (let i = 0; i < 3; i++) {
  decodeOnce();
  JSON.parse(json);
}
for (let i = 0; i < Number(runsArg); i++) {
  held.last = undefined;
  gc();
  dec.push(decodeOnce());
  held.last = undefined;
  gc();
  const t = performance.now();
  held.last = JSON.parse(json);
  par.push(performance.now() - t);
}
held.last = undefined;
gc();
const base = process.memoryUsage().heapUsed;
decodeOnce();
gc();
const storeBytes = process.memoryUsage().heapUsed - base;
held.last = undefined;
console.log(`decode median ${med(dec).toFixed(1)} ms (min ${Math.min(...dec).toFixed(1)}), JSON.parse median ${med(par).toFixed(1)} ms (min ${Math.min(...par).toFixed(1)}), ratio ${(med(dec) / med(par)).toFixed(2)} (min ${(Math.min(...dec) / Math.min(...par)).toFixed(2)}); store ${(storeBytes / 1e6).toFixed(1)} MB`);
