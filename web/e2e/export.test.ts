// Exports in chromium against the real server with corpus models: the
// diagram as PNG and SVG downloads, the print view, and the data
// dictionary from the top bar's menu and from a package in the tree.
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import type { Browser, BrowserContext, Download, Page } from "playwright-core";
import { waitDrawn } from "./diagram-page";
import { launch } from "./helpers/browser";
import { serverOrSkip } from "./helpers/server";
import { openModel, register, uploadModel } from "./helpers/session";
import type { TestWindow } from "./helpers/pagewindow";

const WEB = process.env.VANTOREL_WEB_DIR ?? ".";
const CORPUS = process.env.VANTOREL_CORPUS_DIR ?? join(WEB, "../../shared/corpus");
/** Views, procedures, triggers and sequences, CJK names; two packages with three diagrams. */
const PHYSICAL = "20-pg-views-procedures-triggers-sequences-cjk.pdm";
const PACKAGES = "13-v12-5-two-packages-3-diagrams-cjk.pdm";
const MODELS = [PHYSICAL, PACKAGES];

const { server, chrome, skip } = await serverOrSkip(!MODELS.every((f) => existsSync(join(CORPUS, f))) && `no corpus at ${CORPUS}`);
if (skip) console.log(`# export tests skipped: ${skip}`);

/** Chooses an entry of the top bar's export menu. */
async function menu(page: Page, entry: string): Promise<void> {
  await page.locator("#topc .expitem").click();
  await page.locator(".expmenu button", { hasText: entry }).click();
}

async function downloaded(page: Page, act: () => Promise<void>): Promise<{ d: Download; bytes: Buffer }> {
  const [d] = await Promise.all([page.waitForEvent("download", { timeout: 30000 }), act()]);
  const path = await d.path();
  return { d, bytes: readFileSync(path!) };
}

/** The shown diagram's extent, symbol count and the codes of its table and view symbols. */
function shownDiagram(page: Page) {
  return page.evaluate(() => {
    const m = (window as unknown as TestWindow).$model;
    const c = m.diagrams.shown!;
    const codes: string[] = [];
    for (const s of c.objects) {
      const o = s && m.store.resolve(s.ref);
      if (o && (o.kind === "table" || o.kind === "view")) codes.push(o.code);
    }
    return {
      name: c.diagram.name,
      extent: { ...c.extent },
      symbols: c.objects.filter(Boolean).length + c.links.filter(Boolean).length,
      codes,
    };
  });
}

describe("export", { skip }, () => {
  let browser: Browser;
  let context: BrowserContext;
  let page: Page;

  before(async () => {
    browser = await launch(chrome!);
    context = await browser.newContext({ locale: "en-US", viewport: { width: 1400, height: 900 }, acceptDownloads: true });
    await register(context, server!.url, server!.dir);
    for (const f of MODELS) await uploadModel(context, server!.url, join(CORPUS, f), f);
    page = (await openModel(context, server!.url, PHYSICAL)).page;
    await waitDrawn(page);
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  test("the diagram as PNG at 2×: the picture is the extent with its margin, doubled", async () => {
    const shown = await shownDiagram(page);
    await menu(page, "Diagram as PNG");
    const dialog = page.locator(".exppng");
    await dialog.locator("label", { hasText: "2×" }).click();
    await dialog.locator("label", { hasText: "Transparent" }).click();
    const { d, bytes } = await downloaded(page, () => dialog.locator("button.expgo").click());
    assert.match(d.suggestedFilename(), /\.png$/);
    assert.ok(d.suggestedFilename().includes(shown.name.replace(/[\\/:*?"<>|]+/g, "_")), d.suggestedFilename());
    assert.equal(bytes.subarray(1, 4).toString(), "PNG");
    const e = shown.extent;
    // Ten units of margin on every side (room for marks that pass the boxes).
    const w = Math.ceil(e.maxX - e.minX + 20) * 2;
    const h = Math.ceil(e.maxY - e.minY + 20) * 2;
    assert.deepEqual([bytes.readUInt32BE(16), bytes.readUInt32BE(20)], [w, h]);
    await dialog.waitFor({ state: "detached" });
  });

  test("the PNG of the visible part is what the canvas shows", async () => {
    const diff = await page.evaluate(async () => {
      const m = (window as unknown as TestWindow & { $model: { exporter: { api(): Promise<{ pngBlob(c: unknown, o: unknown): Promise<{ blob?: Blob }> }> } } }).$model;
      const v = m.diagrams;
      const api = await m.exporter.api();
      const { blob } = await api.pngBlob(v.shown, { region: "visible", scale: v.ratio, transparent: false });
      const png = await createImageBitmap(blob!);
      // The links' and the symbols' layers over white, as the export draws them.
      const screen = document.createElement("canvas");
      screen.width = png.width;
      screen.height = png.height;
      const g = screen.getContext("2d")!;
      g.fillStyle = "#fff";
      g.fillRect(0, 0, png.width, png.height);
      for (const layer of v.canvases.slice(0, 2)) g.drawImage(layer, 0, 0);
      const a = g.getImageData(0, 0, png.width, png.height).data;
      g.drawImage(png, 0, 0);
      const b = g.getImageData(0, 0, png.width, png.height).data;
      let differ = 0;
      let inked = 0;
      for (let i = 0; i < a.length; i += 4) {
        if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > 60) differ++;
        if (a[i] + a[i + 1] + a[i + 2] < 600) inked++;
      }
      return { differ, inked, pixels: a.length / 4, zoom: v.zoom };
    });
    assert.equal(diff.zoom, 1);
    // The view shows the diagram (some of its pixels well away from white), and the picture differs in none but stray edge pixels.
    assert.ok(diff.inked > diff.pixels / 100, `${diff.inked} of ${diff.pixels} pixels inked`);
    assert.ok(diff.differ / diff.inked < 0.001, `${diff.differ} of ${diff.inked} inked pixels differ`);
  });

  test("a PNG wider than the browser can make is refused, with the largest scale that fits offered", async () => {
    await menu(page, "Diagram as PNG");
    const dialog = page.locator(".exppng");
    await dialog.locator("input.expwidth").fill("40000");
    await dialog.locator(".experror").waitFor();
    assert.ok(await dialog.locator("button.expgo").isDisabled());
    await dialog.locator("button.expoffer").click();
    assert.ok(await dialog.locator("button.expgo").isEnabled());
    assert.ok(Number(await dialog.locator("input.expwidth").inputValue()) <= 32767);
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
  });

  test("the diagram as SVG: valid XML, one group per symbol carrying the codes of the tables and views", async () => {
    const shown = await shownDiagram(page);
    const { d, bytes } = await downloaded(page, () => menu(page, "Diagram as SVG"));
    assert.match(d.suggestedFilename(), /\.svg$/);
    const svg = bytes.toString("utf8");
    // The browser's own parser: an error document if the file is not well-formed.
    const check = await page.evaluate((text) => {
      const doc = new DOMParser().parseFromString(text, "image/svg+xml");
      const groups = [...doc.querySelectorAll("g[data-kind]")];
      return {
        error: doc.querySelector("parsererror")?.textContent ?? "",
        groups: groups.length,
        codes: groups.map((g) => g.getAttribute("data-code")).filter((c): c is string => !!c),
        texts: doc.querySelectorAll("text").length,
      };
    }, svg);
    assert.equal(check.error, "");
    assert.equal(check.groups, shown.symbols);
    assert.ok(shown.codes.length > 0);
    const plainCodes = await page.evaluate((codes) => codes.map((c) => new DOMParser().parseFromString(c, "text/html").documentElement.textContent ?? ""), shown.codes);
    for (const c of plainCodes) assert.ok(check.codes.includes(c), `group of ${c}`);
    assert.ok(check.texts > shown.codes.length, "texts are text");
  });

  test("the print view shows the SVG under the model's and diagram's names, fitted or over pages, and prints", async () => {
    await page.evaluate(() => {
      (window as unknown as { printed: number }).printed = 0;
      window.print = () => void (window as unknown as { printed: number }).printed++;
    });
    const shown = await shownDiagram(page);
    await menu(page, "Print diagram");
    const view = page.locator("#expprint");
    await view.locator(".exppage svg").first().waitFor();
    assert.equal(await view.locator(".exppage").count(), 1);
    const header = await view.locator(".exphdr").first().textContent();
    const plainName = await page.evaluate((n) => new DOMParser().parseFromString(n, "text/html").documentElement.textContent ?? "", shown.name);
    assert.ok(header!.includes(plainName), header!);
    assert.match(header!, /\d{4}-\d{2}-\d{2}/);
    await view.locator(".expbar input[type=number]").fill("400");
    await page.waitForFunction(() => document.querySelectorAll("#expprint .exppage").length > 1);
    await view.locator("button.expdoprint").click();
    assert.equal(await page.evaluate(() => (window as unknown as { printed: number }).printed), 1);
    await view.locator("button.expclose").click();
    await view.waitFor({ state: "detached" });
  });

  test("the data dictionary as CSV, HTML and Markdown; a package's from the tree", async () => {
    const csv = await downloaded(page, () => menu(page, "Data dictionary (CSV)"));
    assert.match(csv.d.suggestedFilename(), /\.csv$/);
    assert.deepEqual([...csv.bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    const lines = csv.bytes.toString("utf8").slice(1).split("\r\n");
    assert.match(lines[0], /^Package,Table,Table name,Code,Name,Data type,Length,Mandatory,Primary,Foreign,Default,Comment$/);
    assert.ok(lines.length > 3);

    const html = (await downloaded(page, () => menu(page, "Data dictionary (HTML)"))).bytes.toString("utf8");
    const doc = await page.evaluate((text) => {
      const d = new DOMParser().parseFromString(text, "text/html");
      const links = [...d.querySelectorAll("nav a")].map((a) => a.getAttribute("href")!.slice(1));
      return { links: links.length, missing: links.filter((id) => !d.getElementById(id)), views: d.body.textContent!.includes("Views"), sql: d.querySelectorAll("pre").length };
    }, html);
    assert.ok(doc.links > 0);
    assert.deepEqual(doc.missing, []);
    assert.ok(doc.views && doc.sql > 0, "views with their SQL");
    const md = (await downloaded(page, () => menu(page, "Data dictionary (Markdown)"))).bytes.toString("utf8");
    assert.match(md, /^# /);
    assert.match(md, /\n\| Code \| Name \| Data type /);

    const other = (await openModel(context, server!.url, PACKAGES)).page;
    await other.waitForFunction(() => document.querySelectorAll(".dtree .texp").length > 0);
    const entries = other.locator(".expmenu button:visible");
    const openMenu = async () => {
      await other.locator(".dtree .texp").first().click();
      await other.locator(".expmenu").waitFor();
    };
    // A script that does not announce itself (an old or a damaged one) is told, and the next choice loads it again.
    await other.route("**/ex.js", (r) => r.fulfill({ status: 200, contentType: "text/javascript", body: "" }));
    await openMenu();
    await entries.last().click();
    await other.locator("#msgbox", { hasText: "The export could not be loaded" }).waitFor();
    await other.locator("#msgbox button.msgok:not(.msgother)").click();
    await other.unroute("**/ex.js");
    await openMenu();
    assert.deepEqual(await entries.allTextContents(), ["Data dictionary (HTML)", "Data dictionary (Markdown)", "Data dictionary (CSV)"]);
    const pkg = await downloaded(other, () => entries.last().click());
    assert.match(pkg.d.suggestedFilename(), /dictionary\.csv$/);
    await other.close();
  });
});
