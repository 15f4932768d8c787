// Upload of a model file with its two progress bars: the file's travel to
// the server, then the server's conversion, polled soon after the upload
// (most conversions end within a second) and every 500 ms after that.
import type { PageBus } from "../shared/events";
import { query, type Server } from "../shared/http";
import type { Labels, LangIndex } from "../shared/lang";
import { serverText } from "../shared/servertexts";

const UPLOAD_FAILED: Labels = ["Upload failed, status ", "上传失败，状态 "];
/** The waits before the first polls of a conversion; the last one repeats. */
export const POLL_DELAYS = [100, 200, 500];

export interface ProgressView {
  show(): void;
  hide(): void;
  /** bar 0 the upload, bar 1 the conversion; p in percent. */
  setBar(bar: 0 | 1, p: number): void;
}

export interface UploadTarget {
  /** 0 for a new model, else the model the upload updates. */
  fileId(): number;
  modelName(): string;
  setModelName(name: string): void;
}

/** What the page does around an upload. */
export interface UploadHooks {
  /** From the request until the conversion's end or failure. */
  running(on: boolean): void;
  /** A new model whose conversion failed: the message, with the removal of the model on offer. */
  failedNew(message: string, modelId: number): void;
  /** The conversion's progress of the model, for its row in the list. */
  progress(modelId: number, percent: number): void;
}

export interface UploadDeps {
  bus: PageBus;
  server: Server;
  progress: ProgressView;
  message(text: string): void;
  target: UploadTarget;
  hooks: UploadHooks;
  openModel(id: number, name: string): void;
  lang(): LangIndex;
  /** Runs fn after ms milliseconds. */
  delay(ms: number, fn: () => void): void;
}

interface UploadReply {
  result?: number;
  fileid?: number;
  dealseq?: number;
  message?: string;
}

interface Progress {
  state?: number;
  progress?: number;
  message?: string;
}

export class Uploader {
  /** Failed progress requests in a row; shared by the whole page. */
  failures = 0;
  private modelId = 0;
  private dealSeq = 0;
  /** Polls of this conversion so far: the first ones wait less. */
  private polls = 0;
  /** The upload made a new model. */
  private isNew = false;

  constructor(private readonly d: UploadDeps) {
    const bus = d.bus;
    bus.on("upfile", (form: FormData, reset: () => void) => this.upfile(form, reset));
    bus.on("uping", (p: number, id?: number, deal?: number) => this.uping(p, id, deal));
    bus.on("watchtrans", (id: number, deal: number, delay: number) => this.watch(id, deal, delay));
    bus.on("transing", (p: number) => this.transing(p));
    bus.on("transingerr", (m) => this.failed(m));
  }

  /** The form carries the file, fileid, modelname and version, in this order. */
  private upfile(form: FormData, reset: () => void): void {
    this.d.target.setModelName(String(form.get("modelname") ?? ""));
    this.isNew = form.get("fileid") === "0";
    // Only this upload's model may be offered for removal if it fails.
    this.modelId = 0;
    this.d.hooks.running(true);
    this.d.progress.setBar(0, 0);
    this.d.progress.setBar(1, 0);
    this.d.progress.show();
    void this.d.server
      .transport("POST", "/upload", form, (loaded, total) => {
        const p = Math.floor((loaded / total) * 100);
        this.d.bus.post("uping", p >= 100 ? 99 : p);
      })
      .then((r) => {
        reset();
        if (r.status !== 200) {
          this.failed(UPLOAD_FAILED[this.d.lang()] + r.status);
          return;
        }
        let reply: UploadReply;
        try {
          reply = JSON.parse(r.body) as UploadReply;
        } catch {
          this.failed(UPLOAD_FAILED[this.d.lang()] + r.status);
          return;
        }
        if (reply.result === 0) this.d.bus.post("uping", 100, reply.fileid, reply.dealseq);
        else this.failed(serverText(String(reply.message ?? ""), this.d.lang()));
      });
  }

  private uping(p: number, id?: number, deal?: number): void {
    this.d.progress.setBar(0, p);
    if (p < 100) return;
    this.modelId = id ?? 0;
    this.dealSeq = deal ?? 0;
    this.polls = 0;
    this.d.bus.post("watchtrans", this.modelId, this.dealSeq, this.nextDelay());
  }

  private watch(id: number, deal: number, delay: number): void {
    this.d.delay(delay, () => {
      let answered = false;
      void this.d.server
        .getJson<Progress>(
          "/g?" + query({ fileid: id, dealseq: deal }),
          (r) => {
            answered = true;
            this.failures = 0;
            if (r.state === 2) this.d.bus.post("transingerr", serverText(r.message ?? "", this.d.lang()));
            else this.d.bus.post("transing", Number(r.progress ?? 0));
          },
          (status) => {
            answered = true;
            this.failures++;
            if (this.failures >= 10) {
              this.failures = 0;
              this.d.bus.post("transingerr", String(status));
            } else this.d.bus.post("watchtrans", id, deal, delay);
          },
        )
        .then(() => {
          // The page took the answer (the login panel, say): the wait ends
          // without a message, and leaves nothing over the panel.
          if (answered) return;
          this.d.progress.hide();
          this.d.hooks.running(false);
        });
    });
  }

  private nextDelay(): number {
    return POLL_DELAYS[Math.min(this.polls++, POLL_DELAYS.length - 1)];
  }

  private transing(p: number): void {
    this.d.progress.setBar(1, p);
    this.d.hooks.progress(this.modelId, p);
    if (p < 100) {
      this.d.bus.post("watchtrans", this.modelId, this.dealSeq, this.nextDelay());
      return;
    }
    this.d.progress.hide();
    this.d.hooks.running(false);
    this.d.openModel(this.modelId, this.d.target.modelName());
  }

  /** The upload or its conversion failed; a new model that the server made may be removed at once. */
  private failed(message: string): void {
    this.d.progress.hide();
    this.d.hooks.running(false);
    if (this.isNew && this.modelId !== 0) this.d.hooks.failedNew(message, this.modelId);
    else this.d.message(message);
    this.modelId = 0;
  }
}
