// The paragraph chain: paragraph 0 tells how many there are; each next
// request is posted before the current text is decoded, so paragraphs are
// decoded strictly in order while the next one travels. At most one
// request is in flight; a failed one is tried again after 5 s, unless the
// server refused an older version with a message: asking again would get
// the same answer.
import type { PageBus } from "../shared/events";
import { query, refusalMessage, type Server } from "../shared/http";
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

export class ParagraphLoader {
  constructor(private readonly d: LoaderDeps) {
    d.bus.on("load", (id: number, version: number, seq?: number, count?: number) =>
      this.load(id, version, seq ?? 0, count ?? 0),
    );
  }

  private finish(id: number): void {
    this.d.bus.post("eload", id);
    this.d.state.loading = false;
  }

  private load(id: number, version: number, seq: number, count: number): void {
    const { bus, state } = this.d;
    state.currentModel = id;
    if (seq === 0) {
      bus.post("bload");
      state.loading = true;
    }
    // An older version never changes, so it is asked for by its upload alone.
    const older = state.version;
    const url = "/g?" + query(older ? { fileid: id, hist: older, seq } : { fileid: id, seq, verseq: version });
    void this.d.server.get(
      url,
      (text) => {
        if (seq === 0) {
          if (!/^[0-9A-Fa-f]{4}/.test(text)) {
            this.finish(id);
            this.d.badStart(text);
            return;
          }
          const n = parseInt(text.slice(0, 4), 16);
          if (n > 1) bus.post("load", id, version, 1, n);
          else this.finish(id);
          if (text.length > 4) this.d.decode(text.slice(4));
          return;
        }
        if (seq + 1 < count) bus.post("load", id, version, seq + 1, count);
        else this.finish(id);
        if (text !== "") this.d.decode(text);
      },
      (status, body) => {
        const message = older && (status === 404 || status === 422) ? refusalMessage(body) : undefined;
        if (message === undefined) return this.d.delay(RETRY_MS, () => bus.post("load", id, version, seq, count));
        this.finish(id);
        this.d.refused(message);
      },
    );
  }
}
