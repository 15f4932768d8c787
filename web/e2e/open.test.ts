// Opening a model in chromium against the real server: its paragraphs
// travel several at once and build the same store in whatever order they
// arrive, a reopen takes them all from the browser's cache, and a version
// uploaded while the model loads still stops the loading with one alert.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join, resolve } from "node:path";
import { after, before, describe, test } from "node:test";
import { build } from "esbuild";
import type { Browser, BrowserContext, Page, Route } from "playwright-core";
import { launch } from "./helpers/browser";
import type { TestWindow } from "./helpers/pagewindow";
import { serverOrSkip } from "./helpers/server";
import { modelLoaded, openListed, register, uploadModel, watchedPage, type Watched } from "./helpers/session";

const WEB = process.env.VANTOREL_WEB_DIR ?? ".";
const CORPUS = process.env.VANTOREL_CORPUS_DIR ?? join(WEB, "../../shared/corpus");
// Eight paragraphs: the first, a window of six, and one more.
const MODEL = join(CORPUS, "08-v12-1-344-tables-2mb.pdm");
const NAME = "Open 08";
const UPDATED = "Open 08 updated";
// The refusal of a stale version, as an English page shows it.
const STALE = "The data has been updated, please reload the page and open it again";

const { server, chrome, skip } = await serverOrSkip(!existsSync(MODEL) && `no corpus at ${CORPUS}`);
if (skip) console.log(`# model opening tests skipped: ${skip}`);

const isParagraph = (u: URL) => u.pathname === "/g" && u.searchParams.has("seq");
const seqOf = (r: Route) => Number(new URL(r.request().url()).searchParams.get("seq"));

/**
 * Answers the page's paragraph requests in the order given: "in order"
 * one after another by number, as a chain of single requests would get
 * them; "reversed" each window only once all of it has been asked for,
 * last first. Tells the most requests held at once.
 */
async function answerParagraphs(page: Page, order: "in order" | "reversed"): Promise<{ most: () => number }> {
  const held: { seq: number; route: Route; body: Promise<Awaited<ReturnType<Route["fetch"]>>> }[] = [];
  let most = 0;
  let answered = 0;
  let count = 0;
  let busy = false;
  const pump = async () => {
    if (busy) return;
    busy = true;
    try {
      for (;;) {
        held.sort((a, b) => a.seq - b.seq);
        let batch: typeof held;
        if (order === "in order") batch = held[0]?.seq === answered ? [held[0]] : [];
        else batch = held.length > 0 && held.length === Math.min(6, count ? count - answered : 1) ? [...held].reverse() : [];
        if (batch.length === 0) return;
        for (const h of batch) {
          held.splice(held.indexOf(h), 1);
          const response = await h.body;
          if (h.seq === 0) count = parseInt((await response.text()).slice(0, 4), 16);
          await h.route.fulfill({ response });
          answered++;
        }
      }
    } finally {
      busy = false;
    }
  };
  await page.route(isParagraph, (route) => {
    held.push({ seq: seqOf(route), route, body: route.fetch() });
    most = Math.max(most, held.length);
    void pump();
  });
  return { most: () => most };
}

/** The page's store as text, without what only the view keeps (the selection, what is queued for drawing). */
async function storeDump(page: Page): Promise<string> {
  const bundle = await build({
    stdin: { contents: `import { dumpStore } from "./scripts/dump"; window.$dumpStore = dumpStore;`, resolveDir: resolve(WEB), loader: "ts" },
    bundle: true,
    write: false,
    format: "iife",
    logLevel: "warning",
  });
  await page.addScriptTag({ content: bundle.outputFiles[0].text });
  return page.evaluate(() => {
    const w = window as unknown as TestWindow & { $dumpStore: typeof import("../scripts/dump").dumpStore };
    const m = w.$model;
    const view = new Set(["selection", "remembered", "thumbnail", "clears", "queues", "redraw"]);
    return w.$dumpStore(m.store, m.decoder.errors, [], (d) => m.diagrams.contentOf(d.id), view);
  });
}

/** Waits until the model has loaded and its default diagram is drawn. */
async function drawn(page: Page): Promise<void> {
  await modelLoaded(page);
  await page.waitForFunction(() => (window as unknown as TestWindow).$model.diagrams.stats.firstDrawn !== undefined);
}

describe("opening a model", { skip }, () => {
  let browser: Browser;
  const url = () => server!.url;
  let modelId = 0;
  let registered: Awaited<ReturnType<BrowserContext["storageState"]>>;

  /** A new browser profile with the registered user's cookies: an empty cache. */
  async function profile(): Promise<BrowserContext> {
    const c = await browser.newContext({ locale: "en-US", viewport: { width: 1400, height: 900 }, storageState: registered });
    return c;
  }

  before(async () => {
    browser = await launch(chrome!);
    const c = await browser.newContext();
    await register(c, url(), server!.dir);
    registered = await c.storageState();
    modelId = await uploadModel(c, url(), MODEL, NAME);
    await uploadModel(c, url(), MODEL, UPDATED);
  });
  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  test("paragraphs travel six at once and give the same store whatever order they arrive in", async () => {
    const opened: { w: Watched; most: () => number; order: string }[] = [];
    for (const order of ["in order", "reversed"] as const) {
      const w = await watchedPage(await profile(), url() + "/");
      const { most } = await answerParagraphs(w.page, order);
      await openListed(w.page, NAME);
      await drawn(w.page);
      opened.push({ w, most, order });
    }
    for (const { w, most, order } of opened) {
      // Answered one by one as they come, fewer may wait at a time.
      if (order === "reversed") assert.equal(most(), 6, "requests in flight at once");
      else assert.ok(most() <= 6, `${most()} requests in flight at once`);
      assert.deepEqual(w.errors, []);
    }
    const [inOrder, reversed] = await Promise.all(opened.map(({ w }) => storeDump(w.page)));
    assert.ok(inOrder.split("\n").length > 344, "the dump holds the model's tables");
    assert.equal(reversed, inOrder);
  });

  test("a reopen takes every paragraph from the browser's cache and asks the server only for the version", async () => {
    const c = await profile();
    const first = await watchedPage(c, url() + "/");
    await openListed(first.page, NAME);
    await first.page.close();

    const w = await watchedPage(c, url() + "/");
    const cdp = await c.newCDPSession(w.page);
    const asked = new Map<string, URL>();
    const cached = new Set<string>();
    cdp.on("Network.requestWillBeSent", (e) => void asked.set(e.requestId, new URL(e.request.url)));
    cdp.on("Network.requestServedFromCache", (e) => void cached.add(e.requestId));
    cdp.on("Network.responseReceived", (e) => void (e.response.fromDiskCache && cached.add(e.requestId)));
    await cdp.send("Network.enable");
    await openListed(w.page, NAME);
    await drawn(w.page);
    const g = [...asked].filter(([, u]) => u.pathname === "/g" && u.searchParams.get("fileid") === String(modelId));
    const paragraphs = g.filter(([, u]) => isParagraph(u));
    assert.equal(paragraphs.length, 8);
    assert.deepEqual(paragraphs.filter(([id]) => !cached.has(id)).map(([, u]) => u.search), [], "paragraphs that reached the server");
    // The version's request names the model alone; the top bar asks for the history besides.
    const version = g.filter(([, u]) => [...u.searchParams.keys()].join() === "fileid");
    assert.equal(version.length, 1);
    assert.ok(!cached.has(version[0][0]), "the version is asked for anew");
    assert.deepEqual(w.errors, []);
  });

  test("a version uploaded while the model loads: one alert, the loading stops and nothing more is asked", async () => {
    const c = await profile();
    const w = await watchedPage(c, url() + "/");
    const dialogs: string[] = [];
    w.page.on("dialog", (d) => void dialogs.push(d.message()));
    const held: Route[] = [];
    let asked = 0;
    await w.page.route(isParagraph, (route) => {
      asked++;
      if (seqOf(route) === 0) void route.continue();
      else held.push(route);
    });
    await w.page.locator("#history tr.row", { hasText: UPDATED }).locator("td").nth(1).click();
    await w.page.waitForFunction(() => (window as unknown as TestWindow).$page.state.currentModel !== 0);
    const deadline = Date.now() + 10000;
    while (held.length < 6 && Date.now() < deadline) await w.page.waitForTimeout(20);
    assert.equal(held.length, 6);
    const id = await w.page.evaluate(() => (window as unknown as TestWindow).$page.state.currentModel);
    await uploadModel(c, url(), MODEL, UPDATED, id);
    for (const r of held) await r.continue();
    while (dialogs.length === 0 && Date.now() < deadline) await w.page.waitForTimeout(20);
    await w.page.waitForTimeout(300);
    assert.deepEqual(dialogs, [STALE]);
    assert.equal(asked, 7, "no paragraph is asked for after the refusals");
    assert.equal(await w.page.evaluate(() => (window as unknown as TestWindow).$page.state.loading), true);
    assert.deepEqual(
      w.errors.filter((e) => !e.startsWith("449 ")),
      [],
    );
    assert.equal(w.errors.length, 6, "six paragraphs refused");
  });
});
