// A registered browser context with models uploaded through the server's
// own endpoints, and a page that has one of them open.
import { existsSync, readFileSync } from "node:fs";
import { basename, join } from "node:path";
import type { BrowserContext, Page } from "playwright-core";

export const PASSWORD = "s3cret";

/** The members of the server's JSON replies that the tests read. */
interface Reply {
  result?: number;
  fileid?: number;
  dealseq?: number;
  state?: number;
  progress?: number;
  message?: string;
}

async function json(r: { status(): number; text(): Promise<string> }, what: string): Promise<Reply> {
  const body = await r.text();
  if (r.status() !== 200) throw new Error(`${what}: status ${r.status()} ${body}`);
  return JSON.parse(body);
}

/** The setup code a server started in `dir` wrote; empty once its password is set. */
export function setupCode(dir: string): string {
  const file = join(dir, "conf/setup-code");
  return existsSync(file) ? readFileSync(file, "utf8").trim() : "";
}

/**
 * Sets the system password (first visit) with the setup code of the server
 * started in `dir`, and registers a user; the context keeps the cookies.
 */
export async function register(context: BrowserContext, url: string, dir: string): Promise<void> {
  const req = context.request;
  const set = await req.post(url + "/s", { multipart: { command: "set", passwd: PASSWORD, code: setupCode(dir) } });
  // Another file of this run may have set it already.
  if (set.status() !== 200 && set.status() !== 503) throw new Error(`set: status ${set.status()}`);
  const login = await json(
    await req.post(url + "/s", { multipart: { command: "login", passwd: PASSWORD, user: "Tree Tester", email: "tree@example.com" } }),
    "login",
  );
  if (login.result !== 0) throw new Error("login: " + JSON.stringify(login));
}

/**
 * Uploads a model file as a new model, or as a new version of model
 * `update`, and waits for its conversion; returns the model id.
 */
export async function uploadModel(context: BrowserContext, url: string, path: string, name = basename(path), update = 0): Promise<number> {
  const req = context.request;
  const up = await json(
    await req.post(url + "/upload", {
      multipart: {
        file: { name: basename(path), mimeType: "application/octet-stream", buffer: readFileSync(path) },
        fileid: String(update),
        modelname: name,
        version: "1.0",
      },
    }),
    "upload",
  );
  if (up.result !== 0) throw new Error("upload: " + JSON.stringify(up));
  const deadline = Date.now() + 120000;
  for (;;) {
    const p = await json(await req.get(`${url}/g?fileid=${up.fileid}&dealseq=${up.dealseq}`), "progress");
    if (p.state === 2) throw new Error(`conversion of ${name} failed: ${p.message}`);
    if (p.progress === 100) return up.fileid!;
    if (Date.now() > deadline) throw new Error(`conversion of ${name} did not end`);
    await new Promise((r) => setTimeout(r, 300));
  }
}

export interface Watched {
  page: Page;
  errors: string[];
}

/**
 * A new page of the context at an address, watched for errors; the page's
 * own alerts are accepted.
 */
export async function watchedPage(context: BrowserContext, address: string): Promise<Watched> {
  const page = await context.newPage();
  const w: Watched = { page, errors: [] };
  // Failed loads are told by their address.
  page.on("console", (m) => {
    if (m.type() === "error" && !m.text().startsWith("Failed to load resource")) w.errors.push(m.text());
  });
  page.on("response", (r) => {
    if (r.status() >= 400) w.errors.push(`${r.status()} ${r.url()}`);
  });
  page.on("pageerror", (e) => w.errors.push(String(e)));
  page.on("dialog", (d) => void d.accept());
  await page.goto(address);
  return w;
}

/** A new page of the context with the named model open and completely loaded. */
export async function openModel(context: BrowserContext, url: string, name: string): Promise<Watched> {
  const w = await watchedPage(context, url + "/");
  await openListed(w.page, name);
  return w;
}

/** Opens a model from the start screen's list and waits for its last paragraph. */
export async function openListed(page: Page, name: string): Promise<void> {
  await page.locator("#history tr.row", { hasText: name }).locator("td").nth(1).click();
  await modelLoaded(page);
}

/** Waits until the page has a model open and its last paragraph has arrived. */
export async function modelLoaded(page: Page): Promise<void> {
  await page.waitForFunction(
    () => {
      const w = window as unknown as { $page?: { state: { currentModel: number; loading: boolean } } };
      return !!w.$page && w.$page.state.currentModel !== 0 && !w.$page.state.loading;
    },
    undefined,
    { timeout: 60000 },
  );
}

/** Records the named bus events of the page in window.$events. */
export async function recordEvents(page: Page, ...names: string[]): Promise<void> {
  await page.evaluate((list) => {
    const w = window as unknown as { $events: unknown[][]; $page: { bus: { on(n: string, h: (...a: unknown[]) => void): void } } };
    w.$events = [];
    for (const n of list) w.$page.bus.on(n, (...a) => void w.$events.push([n, ...a]));
  }, names);
}

export function events(page: Page): Promise<unknown[][]> {
  return page.evaluate(() => (window as unknown as { $events: unknown[][] }).$events);
}

/** Reads what a page shows until ok holds; after 10 s fails, saying what it showed last. */
export async function untilShown<S>(page: Page, read: (page: Page) => Promise<S>, what: string, ok: (s: S) => boolean): Promise<S> {
  const deadline = Date.now() + 10000;
  for (;;) {
    const s = await read(page);
    if (ok(s)) return s;
    if (Date.now() > deadline) throw new Error(`${what}: the page shows ${JSON.stringify(s)} at ${page.url()}`);
    await page.waitForTimeout(50);
  }
}
