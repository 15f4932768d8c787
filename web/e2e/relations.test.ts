// A table's relations in chromium on a corpus model: its dialog lists the
// references at both ends with links to the other tables, and selecting
// its symbol dims the diagram but for its links and the tables at their
// other ends, until Esc lets go of the selection.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { pixel, waitDrawn } from "./diagram-page";
import { launch } from "./helpers/browser";
import type { TestWindow } from "./helpers/pagewindow";
import { serverOrSkip } from "./helpers/server";
import { modelLoaded, register, uploadModel, watchedPage } from "./helpers/session";

const WEB = process.env.VANTOREL_WEB_DIR ?? ".";
const CORPUS = process.env.VANTOREL_CORPUS_DIR ?? join(WEB, "../../shared/corpus");
// pms_product refers to pms_brand (and others); pms_brand refers to no table.
const MODEL = join(CORPUS, "25-mall-76-tables-80-refs-cjk.pdm");

const { server, chrome, skip } = await serverOrSkip(!existsSync(MODEL) && `no corpus at ${CORPUS}`);
if (skip) console.log(`# relation tests skipped: ${skip}`);

/** The rows of the open dialog's references, as their cells' texts. */
function referenceRows(page: Page): Promise<string[][]> {
  return page.evaluate(() =>
    [...document.querySelectorAll(".dialog table.dtab")]
      .filter((t) => (t as HTMLTableElement).rows[0]?.cells[0]?.textContent === "References")
      .flatMap((t) => [...(t as HTMLTableElement).rows].slice(1).map((r) => [...r.cells].map((c) => c.textContent ?? ""))),
  );
}

/** The middle of the symbol of a table in the diagram shown, and whether the view shows it. */
function symbolOf(page: Page, code: string): Promise<{ x: number; y: number; inView: boolean } | undefined> {
  return page.evaluate((c) => {
    const m = (window as unknown as TestWindow).$model;
    const v = m.diagrams;
    const s = v.shown?.objects.find((o) => o && (m.store.resolve(o.ref) as { code?: string } | undefined)?.code === c);
    if (!s) return undefined;
    const x = s.x + s.w / 2;
    const y = s.y + Math.min(s.h / 2, 30);
    return { x, y, inView: x > v.ox && y > v.oy && x < v.ox + v.width / v.zoom - 30 && y < v.oy + v.height / v.zoom - 30 };
  }, code);
}

describe("a table's relations", { skip }, () => {
  let browser: Browser;
  let context: BrowserContext;
  let modelId = 0;
  const url = () => server!.url;

  before(async () => {
    browser = await launch(chrome!);
    context = await browser.newContext({ locale: "en-US", viewport: { width: 1400, height: 900 } });
    await register(context, url(), server!.dir);
    modelId = await uploadModel(context, url(), MODEL, "Mall");
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  test("the table dialog lists the references at both ends, and its links open the other table", async () => {
    const w = await watchedPage(context, `${url()}/#m=${modelId}&o=table:pms_brand`);
    const { page } = w;
    await modelLoaded(page);
    await page.locator(".dialog .dtitle", { hasText: "pms_brand" }).waitFor();
    const brand = await referenceRows(page);
    assert.ok(brand.length > 0, "pms_brand is referred to");
    assert.ok(brand.every((r) => r[0] === "← referred by"), JSON.stringify(brand));
    const byProduct = brand.find((r) => r[2] === "pms_product(pms_product)");
    assert.deepEqual(byProduct?.slice(3), ["id = brand_id", "1 : 0..*"]);

    await page.locator(".dialog td.pick", { hasText: "pms_product(pms_product)" }).first().click();
    await page.locator(".dialog .dtitle", { hasText: "pms_product(pms_product)" }).waitFor();
    const product = await referenceRows(page);
    const toBrand = product.find((r) => r[2] === "pms_brand(pms_brand)");
    assert.deepEqual([toBrand?.[0], ...(toBrand?.slice(3) ?? [])], ["→ refers to", "brand_id = id", "0..* : 1"]);
    assert.deepEqual(w.errors, []);
    await page.close();
  });

  test("selecting a table dims all but its relations; Esc clears it", async () => {
    const w = await watchedPage(context, `${url()}/#m=${modelId}&s=table:pms_product`);
    const { page } = w;
    await modelLoaded(page);
    await page.waitForFunction(() => ((window as unknown as TestWindow).$model.diagrams.shown?.selection.length ?? 0) === 1);
    await waitDrawn(page);
    const related = await symbolOf(page, "pms_brand");
    const unrelated = await symbolOf(page, "pms_comment_replay");
    assert.ok(related?.inView && unrelated?.inView, "both tables in view");
    // The top layer: the veil over an unrelated table, a hole over the related one.
    const veiled = await pixel(page, 2, unrelated.x, unrelated.y);
    assert.ok(veiled[3] > 100 && veiled[3] < 255, `veil ${veiled}`);
    assert.equal((await pixel(page, 2, related.x, related.y))[3], 0, "the related table is not veiled");

    await page.keyboard.press("Escape");
    await page.waitForFunction(() => (window as unknown as TestWindow).$model.diagrams.shown?.selection.length === 0);
    await waitDrawn(page);
    assert.equal((await pixel(page, 2, unrelated.x, unrelated.y))[3], 0);
    assert.doesNotMatch(new URL(page.url()).hash, /&s=/);
    assert.deepEqual(w.errors, []);
    await page.close();
  });
});
