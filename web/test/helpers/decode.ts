// Decoding of test paragraphs with a bus that records what the decoder raises.
import { Decoder, ModelStore, type DiagramReaders } from "../../src/decode";

export interface Raised {
  mode: "send" | "post";
  name: string;
  args: unknown[];
}

export function newDecoder(readers?: DiagramReaders) {
  const raised: Raised[] = [];
  const store = new ModelStore();
  const decoder = new Decoder(
    store,
    {
      send: (name, ...args) => raised.push({ mode: "send", name, args }),
      post: (name, ...args) => raised.push({ mode: "post", name, args }),
    },
    readers,
  );
  return { store, decoder, raised };
}

/** Decodes paragraphs as the client does: paragraph 0 without its count. */
export function decodeAll(paragraphs: string[], readers?: DiagramReaders) {
  const d = newDecoder(readers);
  paragraphs.forEach((p, i) => d.decoder.decode(i === 0 ? p.slice(4) : p));
  return d;
}
