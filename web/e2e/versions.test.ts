// Older versions in chromium against the real server: the history dialog
// opens one read only, the model view says so and leads back to the
// newest, Back returns to it, the history dialog of the open model starts
// a comparison, and a version the server cannot serve is told.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { launch } from "./helpers/browser";
import type { TestWindow } from "./helpers/pagewindow";
import { serverOrSkip } from "./helpers/server";
import { modelLoaded, register, uploadModel, watchedPage } from "./helpers/session";

const WEB = process.env.VANTOREL_WEB_DIR ?? ".";
const TINY = join(WEB, "e2e/fixtures/tiny.pdm");
const NAME = "Tiny versions";
const EXTRA = "EXTRA_SECOND";

const { server, chrome, skip } = await serverOrSkip();
if (skip) console.log(`# version tests skipped: ${skip}`);


/** The codes of the loaded model's tables. */
function tables(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    [...(window as unknown as TestWindow).$model.store.objects.values()]
      .filter((o) => o.kind === "table")
      .map((o) => (o as { code: string }).code)
      .sort(),
  );
}

/** The notice of an older version, or "" when it is not shown. */
async function notice(page: Page): Promise<string> {
  const n = page.locator("#oldver");
  return (await n.isVisible()) ? await n.innerText() : "";
}

/** Waits for a page loaded anew at an address of the model. */
async function reloadedAt(page: Page, fragment: RegExp): Promise<void> {
  await page.waitForURL((u) => fragment.test(u.hash));
  await modelLoaded(page);
}

describe("older versions of a model", { skip }, () => {
  let browser: Browser;
  let context: BrowserContext;
  let modelId = 0;
  const url = () => server!.url;
  const tmp = mkdtempSync(join(tmpdir(), "vantorel-versions-"));

  before(async () => {
    browser = await launch(chrome!);
    context = await browser.newContext({ locale: "en-US" });
    await register(context, url(), server!.dir);
    modelId = await uploadModel(context, url(), TINY, NAME);
    const v2 = join(tmp, "v2.pdm");
    const extra = `<o:Table Id="oExtra"><a:ObjectID>0D9C1A3B-1111-4222-8333-000000000002</a:ObjectID><a:Name>Extra</a:Name><a:Code>${EXTRA}</a:Code></o:Table>`;
    writeFileSync(v2, readFileSync(TINY, "utf8").replace("<c:Tables>", "<c:Tables>" + extra));
    await uploadModel(context, url(), v2, NAME, modelId);
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    rmSync(tmp, { recursive: true, force: true });
  });

  test("the history dialog opens an older version read only; the notice leads to the newest and Back returns", async () => {
    const w = await watchedPage(context, url() + "/");
    const { page } = w;
    await page.locator("#history tr.row", { hasText: NAME }).locator("td.act span", { hasText: "History" }).click();
    const rows = page.locator(".dialog table.hist tr");
    await rows.nth(2).waitFor();
    assert.deepEqual(await page.locator(".dialog table.hist th").allInnerTexts(), ["No", "User", "Version", "Local File Name", "State", "Date", "", "From", "To"]);
    // Compared by default: the newest and the one before.
    assert.deepEqual(await page.locator(".dialog input[name=histfrom]").evaluateAll((l) => l.map((e) => (e as HTMLInputElement).checked)), [true, false]);
    assert.deepEqual(await page.locator(".dialog input[name=histto]").evaluateAll((l) => l.map((e) => (e as HTMLInputElement).checked)), [false, true]);
    // The newest version's link is the model's own address.
    assert.equal(await rows.nth(2).locator("a.histopen").getAttribute("href"), `#m=${modelId}`);

    await rows.nth(1).locator("a.histopen", { hasText: "Open" }).click();
    await reloadedAt(page, new RegExp(`^#m=${modelId}&v=1(&|$)`));
    assert.deepEqual(await tables(page), ["CUSTOMER"]);
    assert.match(await notice(page), /^An older version 1\.0 \(No 1, \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\) is shown, read only\. Open the newest version$/);
    // The top bar says so too.
    assert.equal(await page.locator("#whereami").textContent(), `${NAME} · version 1.0 (older version)`);

    // The switch relabels once the key has gone round the page's bus.
    await page.keyboard.press("Alt+L");
    await page.locator("#oldver", { hasText: "正在查看旧版本" }).waitFor();
    assert.match(await notice(page), /^正在查看旧版本 1\.0（序号 1，.*），只读。 ?打开最新版本$/);
    assert.equal(await page.locator("#whereami").textContent(), `${NAME} · 版本 1.0（旧版本）`);
    await page.keyboard.press("Alt+L");
    await page.locator("#oldver", { hasText: "An older version" }).waitFor();

    await page.locator("#oldver a").click();
    await reloadedAt(page, new RegExp(`^#m=${modelId}(&d=|$)`));
    assert.deepEqual(await tables(page), ["CUSTOMER", EXTRA]);
    assert.equal(await notice(page), "");

    await page.goBack();
    await reloadedAt(page, new RegExp(`^#m=${modelId}&v=1(&|$)`));
    assert.deepEqual(await tables(page), ["CUSTOMER"]);
    assert.notEqual(await notice(page), "");
    assert.deepEqual(w.errors, []);
    await page.close();
  });

  test("the open model's history dialog starts a comparison of two versions", async () => {
    const w = await watchedPage(context, `${url()}/#m=${modelId}`);
    const { page } = w;
    await modelLoaded(page);
    await page.locator("#topc .menuitem3", { hasText: "History" }).click();
    const button = page.locator(".dialog button.cmpbtn", { hasText: "Compare" });
    await page.locator(".dialog table.hist tr").nth(2).waitFor();
    // The same version at both ends compares nothing.
    await page.locator(".dialog input[name=histfrom]").nth(1).check();
    assert.equal(await button.isDisabled(), true);
    await page.locator(".dialog input[name=histfrom]").nth(0).check();
    await button.click();
    await reloadedAt(page, new RegExp(`^#m=${modelId}&c=1(&|$)`));
    const state = await page.evaluate(() => {
      const s = (window as unknown as TestWindow).$page.state;
      return [s.version, s.comparedWith];
    });
    assert.deepEqual(state, [0, 1]);
    assert.deepEqual(await tables(page), ["CUSTOMER", EXTRA]);
    assert.deepEqual(w.errors, []);
    await page.close();
  });

  test("a version the server cannot serve is told, and the page stops loading", async () => {
    const w = await watchedPage(context, `${url()}/#m=${modelId}&v=99`);
    const { page } = w;
    // The message box may first say that the page's second script is on its way.
    // The server's text ("没找到对应的版本") reads in the page's language.
    await page.locator("#msgbox .msgtext", { hasText: "The version was not found" }).waitFor();
    assert.equal(await page.locator("#msgbox .msgtext").textContent(), "The version was not found");
    await modelLoaded(page);
    assert.deepEqual(w.errors.filter((e) => !e.startsWith("404 ")), []);
    await page.close();
  });
});
