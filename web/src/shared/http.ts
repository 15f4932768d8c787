// Requests to the page's own server and the common reading of their status.
import type { PageBus } from "./events";
import type { Labels, LangIndex } from "./lang";

const UPDATED: Labels = ["The data has been updated, please reload the page and open it again", "数据被更新，请刷新重新打开"];

export interface Reply {
  status: number;
  body: string;
}

/** Sends one request; reports upload progress when asked. Status 0: no answer. */
export type Transport = (
  method: "GET" | "POST",
  url: string,
  form?: FormData,
  onUpload?: (loaded: number, total: number) => void,
  headers?: Record<string, string>,
) => Promise<Reply>;

export const xhrTransport: Transport = (method, url, form, onUpload, headers) =>
  new Promise((resolve) => {
    const x = new XMLHttpRequest();
    x.open(method, url, true);
    for (const [name, value] of Object.entries(headers ?? {})) x.setRequestHeader(name, value);
    if (onUpload) x.upload.onprogress = (e) => e.lengthComputable && onUpload(e.loaded, e.total);
    x.onload = () => resolve({ status: x.status, body: x.responseText });
    x.onerror = x.onabort = x.ontimeout = () => resolve({ status: 0, body: "" });
    x.send(form ?? null);
  });

export function query(params: { [k: string]: string | number }): string {
  return Object.entries(params)
    .map(([k, v]) => `${encodeURIComponent(k)}=${encodeURIComponent(String(v))}`)
    .join("&");
}

export function formOf(fields: [string, string | Blob][]): FormData {
  const f = new FormData();
  for (const [k, v] of fields) f.append(k, v);
  return f;
}

/** A failed request: its status, and its body when the server gave one (a message). */
export type Fail = (status: number, body?: string) => void;

export class Server {
  /** The language of the server's own alerts. */
  lang: () => LangIndex = () => 1;

  constructor(
    private readonly bus: PageBus,
    private readonly alert: (text: string) => void,
    readonly transport: Transport = xhrTransport,
  ) {}

  /**
   * GET: 200 delivers the body; 400 and 403 open the login panel at step 0
   * or 1; 449 tells that the model was updated; any other status fails.
   */
  async get(url: string, ok: (body: string) => void, fail: Fail = () => {}): Promise<void> {
    this.answer(await this.transport("GET", url), ok, fail);
  }

  /** What get does with a reply; false when the page took it (login, 449) and neither ok nor fail ran. */
  answer(r: Reply, ok: (body: string) => void, fail: Fail = () => {}): boolean {
    if (r.status === 200) ok(r.body);
    else if (r.status === 400) this.bus.post("needlogin", 0);
    else if (r.status === 403) this.bus.post("needlogin", 1);
    else if (r.status === 449) this.alert(UPDATED[this.lang()]);
    else fail(r.status, r.body);
    return r.status !== 400 && r.status !== 403 && r.status !== 449;
  }

  getJson<T>(url: string, ok: (value: T) => void, fail: Fail = () => {}): Promise<void> {
    return this.get(url, (body) => parseOr(body, ok, () => fail(200)), fail);
  }

  /** POST to /g or /s: 200 delivers the body, 403 opens the login panel at step 1. */
  async post(
    url: string,
    form: FormData,
    ok: (body: string) => void,
    fail: Fail = () => {},
    headers?: Record<string, string>,
  ): Promise<void> {
    const r = await this.transport("POST", url, form, undefined, headers);
    if (r.status === 200) ok(r.body);
    else if (r.status === 403) this.bus.post("needlogin", 1);
    else fail(r.status, r.body);
  }

  postJson<T>(
    url: string,
    form: FormData,
    ok: (value: T) => void,
    fail: Fail = () => {},
    headers?: Record<string, string>,
  ): Promise<void> {
    return this.post(url, form, (body) => parseOr(body, ok, () => fail(200)), fail, headers);
  }
}

/** The message of a refusal's body ({"result":-1,"message":...}), if it has one. */
export function refusalMessage(body: string | undefined): string | undefined {
  if (!body) return undefined;
  try {
    const v: unknown = JSON.parse(body);
    const m = typeof v === "object" && v !== null ? (v as { message?: unknown }).message : undefined;
    return typeof m === "string" && m !== "" ? m : undefined;
  } catch {
    return undefined;
  }
}

function parseOr<T>(body: string, ok: (value: T) => void, bad: () => void): void {
  let v: T;
  try {
    v = JSON.parse(body) as T;
  } catch {
    bad();
    return;
  }
  ok(v);
}
