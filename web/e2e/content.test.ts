// Content as the model file has it, in chromium on corpus models: a
// procedure whose body is kept as its definition shows that body, and a
// free text written as rich text shows its words, on the diagram and in
// its dialog.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import type { Browser, BrowserContext } from "playwright-core";
import { waitDrawn } from "./diagram-page";
import { launch } from "./helpers/browser";
import type { TestWindow } from "./helpers/pagewindow";
import { serverOrSkip } from "./helpers/server";
import { modelLoaded, register, uploadModel, watchedPage } from "./helpers/session";

const WEB = process.env.VANTOREL_WEB_DIR ?? ".";
const CORPUS = process.env.VANTOREL_CORPUS_DIR ?? join(WEB, "../../shared/corpus");
const PROCEDURES = join(CORPUS, "20-pg-views-procedures-triggers-sequences-cjk.pdm");
const RICH_TEXT = join(CORPUS, "24-oracle-39-tables-7-symbols-cjk.pdm");

const { server, chrome, skip } = await serverOrSkip(![PROCEDURES, RICH_TEXT].every(existsSync) && `no corpus at ${CORPUS}`);
if (skip) console.log(`# content tests skipped: ${skip}`);

describe("content shown as the file has it", { skip }, () => {
  let browser: Browser;
  let context: BrowserContext;
  const ids: number[] = [];
  const url = () => server!.url;

  before(async () => {
    browser = await launch(chrome!);
    context = await browser.newContext({ locale: "en-US" });
    await register(context, url(), server!.dir);
    for (const f of [PROCEDURES, RICH_TEXT]) ids.push(await uploadModel(context, url(), f));
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  test("a procedure kept as its definition shows its body, placeholders as written", async () => {
    const w = await watchedPage(context, `${url()}/#m=${ids[0]}&o=procedure:import`);
    await modelLoaded(w.page);
    const dialog = w.page.locator(".dialog", { hasText: "import" });
    await dialog.waitFor();
    assert.match(await dialog.innerText(), /create or replace function %FUNC%\(\[%PROCPRMS%\]\)/);
    assert.deepEqual(w.errors, []);
    await w.page.close();
  });

  test("a free text in rich-text form shows its words on the diagram and in its dialog", async () => {
    const w = await watchedPage(context, `${url()}/#m=${ids[1]}`);
    const { page } = w;
    await modelLoaded(page);
    await waitDrawn(page);
    const text = await page.evaluate(() => {
      const c = (window as unknown as TestWindow).$model.diagrams.shown;
      const r = c?.links.find((l) => l?.kind === "region" && l.text.includes("dataType"));
      if (!r || r.kind !== "region") return undefined;
      (window as unknown as TestWindow).$page.bus.post("showfpr", r);
      return r.text;
    });
    assert.ok(text, "a free text with the rich text's words");
    assert.match(text, /dataType的值包括: string, nstring/);
    assert.doesNotMatch(text, /sorry,not support RTF format|\\rtf|\\par/);
    const dialog = page.locator(".dialog", { hasText: "dataType的值包括" });
    await dialog.waitFor();
    assert.deepEqual(w.errors, []);
    await page.close();
  });
});
