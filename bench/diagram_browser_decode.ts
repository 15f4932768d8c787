// Bundled into the benchmark page: the client's own decoder and diagram
// readers, to time decoding a model's paragraphs again in a fresh store.
// This bundle holds its own copy of the decoder's classes, so the store and
// decoder of the first (untimed) decoding are kept for the whole page, as
// the page keeps the model it shows: without any live record of a class, a
// collection drops what optimized code knows of its shape, which the page's
// own decoder never meets.
import { Decoder, ModelStore } from "../web/src/decode";
import { diagramReaders } from "../web/src/diagram/read";

let resident: [ModelStore, Decoder] | undefined;

function decodeAll(paragraphs: string[]): number {
  const store = new ModelStore();
  const decoder = new Decoder(store, { send() {}, post() {} }, diagramReaders(store));
  const t = performance.now();
  paragraphs.forEach((p, i) => decoder.decode(i === 0 ? p.slice(4) : p));
  const spent = performance.now() - t;
  if (decoder.errors.length) throw new Error("decode errors: " + decoder.errors.join("; "));
  resident ??= [store, decoder];
  return spent;
}

(window as unknown as { $benchDecode: typeof decodeAll }).$benchDecode = decodeAll;
