// Bundled into the benchmark page: the client's own decoder and diagram
// readers, to time decoding a model's paragraphs again in a fresh store.
import { Decoder, ModelStore } from "../web/src/decode";
import { diagramReaders } from "../web/src/diagram/read";

function decodeAll(paragraphs: string[]): number {
  const store = new ModelStore();
  const decoder = new Decoder(store, { send() {}, post() {} }, diagramReaders(store));
  const t = performance.now();
  paragraphs.forEach((p, i) => decoder.decode(i === 0 ? p.slice(4) : p));
  const spent = performance.now() - t;
  if (decoder.errors.length) throw new Error("decode errors: " + decoder.errors.join("; "));
  return spent;
}

(window as unknown as { $benchDecode: typeof decodeAll }).$benchDecode = decodeAll;
