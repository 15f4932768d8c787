// The paragraph chain: paragraph 0 tells how many there are; then up to
// WINDOW paragraphs are asked for at once, in order, and each is decoded
// as soon as it and all before it have arrived, so paragraphs are still
// decoded strictly in order while the next ones travel. The next requests
// leave before a text is decoded. A failed request is tried again after
// 5 s, unless the server refused an older version with a message: asking
// again would get the same answer. A reply the page takes itself (a login
// step, a newer version converted) ends the chain, once.
import type { PageBus } from "../shared/events";
import { query, refusalMessage, type Reply, type Server } from "../shared/http";
import type { PageState } from "../shared/page";

export interface LoaderDeps {
  bus: PageBus;
  server: Server;
  state: PageState;
  decode(text: string): void;
  /** Paragraph 0 does not begin with its count. */
  badStart(text: string): void;
  /** The server will not serve the older version asked for; its message. */
  refused(message: string): void;
  delay(ms: number, fn: () => void): void;
}

export const RETRY_MS = 5000;
/**
 * Paragraphs asked for and not yet decoded, at most. A browser opens six
 * connections to one server over HTTP/1.1; more would only wait in its queue.
 */
export const WINDOW = 6;

/** One model's paragraphs on their way. */
class Chain {
  /** Known once paragraph 0 has arrived. */
  private count = 0;
  /** The next paragraph to decode, and the next to ask for. */
  private next = 0;
  private asked = 0;
  /** Arrived, waiting for those before them. */
  private readonly arrived = new Map<number, string>();
  private ended = false;

  constructor(
    private readonly d: LoaderDeps,
    private readonly id: number,
    private readonly version: number,
  ) {
    d.state.currentModel = id;
    d.bus.post("bload");
    d.state.loading = true;
    this.ask(0);
  }

  private finish(): void {
    this.d.bus.post("eload", this.id);
    this.d.state.loading = false;
  }

  private url(seq: number): string {
    // An older version never changes, so it is asked for by its upload alone.
    const older = this.d.state.version;
    if (older) return "/g?" + query({ fileid: this.id, hist: older, seq });
    const tag = this.d.state.versionTag;
    return "/g?" + query(tag ? { fileid: this.id, seq, verseq: this.version, tag } : { fileid: this.id, seq, verseq: this.version });
  }

  private ask(seq: number): void {
    this.asked = Math.max(this.asked, seq + 1);
    void this.d.server.transport("GET", this.url(seq)).then((r) => this.replied(seq, r));
  }

  private replied(seq: number, r: Reply): void {
    if (this.ended) return;
    const taken = !this.d.server.answer(
      r,
      (text) => this.took(seq, text),
      (status, body) => {
        const message = this.d.state.version && (status === 404 || status === 422) ? refusalMessage(body) : undefined;
        if (message === undefined) return this.d.delay(RETRY_MS, () => !this.ended && this.ask(seq));
        this.ended = true;
        this.finish();
        this.d.refused(message);
      },
    );
    // The loading flag stays set: the model shown is not complete.
    if (taken) this.ended = true;
  }

  private took(seq: number, text: string): void {
    if (seq === 0) {
      if (!/^[0-9A-Fa-f]{4}/.test(text)) {
        this.ended = true;
        this.finish();
        this.d.badStart(text);
        return;
      }
      this.count = parseInt(text.slice(0, 4), 16);
      text = text.slice(4);
    }
    this.arrived.set(seq, text);
    while (!this.ended && this.arrived.has(this.next)) {
      const t = this.arrived.get(this.next)!;
      this.arrived.delete(this.next);
      this.next++;
      while (this.asked < this.count && this.asked < this.next + WINDOW) this.ask(this.asked);
      if (this.next >= this.count) {
        this.ended = true;
        this.finish();
      }
      if (t !== "") this.d.decode(t);
    }
  }
}

export class ParagraphLoader {
  constructor(d: LoaderDeps) {
    d.bus.on("load", (id: number, version: number) => void new Chain(d, id, version));
  }
}
