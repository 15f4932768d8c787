// The wider search in chromium on corpus models: a word that only a
// column's comment holds is found, the row says in which column, and its
// short key leads to the table's symbol; SQL is searched only when the
// choice beside the search box is on.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { launch } from "./helpers/browser";
import type { TestWindow } from "./helpers/pagewindow";
import { serverOrSkip } from "./helpers/server";
import { events, openModel, recordEvents, register, uploadModel, type Watched } from "./helpers/session";
import { members, objects, readModel, xmlText } from "./helpers/xml";

const WEB = process.env.VANTOREL_WEB_DIR ?? ".";
const CORPUS = process.env.VANTOREL_CORPUS_DIR ?? join(WEB, "../../shared/corpus");
const MALL = join(CORPUS, "25-mall-76-tables-80-refs-cjk.pdm");
const VIEWS = join(CORPUS, "20-pg-views-procedures-triggers-sequences-cjk.pdm");

const { server, chrome, skip } = await serverOrSkip(![MALL, VIEWS].every(existsSync) && `no corpus at ${CORPUS}`);
if (skip) console.log(`# search tests skipped: ${skip}`);

const dialog = (page: Page) => page.locator(".dialog").last();

/** The text of every row of the search dialog, cell by cell. */
function rows(page: Page): Promise<string[][]> {
  return dialog(page)
    .locator("table.dtab")
    .first()
    .evaluate((t: HTMLTableElement) => Array.from(t.rows).map((r) => Array.from(r.cells).map((c) => c.innerText.trim())));
}

describe("search over all text", { skip }, () => {
  let browser: Browser;
  let context: BrowserContext;
  const pages: Watched[] = [];

  before(async () => {
    browser = await launch(chrome!);
    context = await browser.newContext({ locale: "en-US", viewport: { width: 1400, height: 900 } });
    await register(context, server!.url, server!.dir);
    await uploadModel(context, server!.url, MALL, "Mall");
    await uploadModel(context, server!.url, VIEWS, "Views");
  });

  after(async () => {
    for (const w of pages) assert.deepEqual(w.errors, [], "page errors");
    await browser?.close();
    await server?.stop();
  });

  async function open(name: string): Promise<Page> {
    const w = await openModel(context, server!.url, name);
    pages.push(w);
    await recordEvents(w.page, "sdgm");
    await w.page.locator("#topmenu input").waitFor();
    return w.page;
  }

  async function search(page: Page, key: string) {
    await page.locator("#topmenu input").fill(key);
    await page.locator("#topmenu input").press("Enter");
    await page.waitForFunction(() => !!document.querySelector(".dialog tr.searchbody, .dialog tr.notfound"));
  }

  test("a word of a column's comment finds its table, names the column and leads to the symbol", async () => {
    const page = await open("Mall");
    // The one comment that holds it, of a column whose name and code do not.
    const key = "上架状态";
    const xml = readModel(MALL);
    const table = objects(xml, "Table").find((t) => members(t, "Columns", "Column").some((c) => c.inner.includes(key)))!;
    const column = members(table, "Columns", "Column").find((c) => c.inner.includes(key))!;
    assert.ok(!column.name.includes(key) && !column.code.includes(key));

    await search(page, key);
    const got = rows(page);
    const [head, row, ...rest] = await got;
    assert.deepEqual(head, ["Short key", "Table code", "Table name", "Column code", "Column name", "Found in", "Diagram"]);
    assert.deepEqual(rest, []);
    assert.deepEqual(row.slice(0, 4), ["A", xmlText(table.code), xmlText(table.name), xmlText(column.code)]);
    assert.ok(row[5].startsWith(`Column ${xmlText(column.code)} Comment: `), row[5]);
    assert.equal(await dialog(page).locator("td.found .matched").innerText(), key);
    assert.ok(row[6] !== "", "the table has a symbol");

    await page.keyboard.press("Alt+KeyL");
    await dialog(page).locator("td.found", { hasText: `字段 ${xmlText(column.code)} 注释:` }).waitFor();
    await page.keyboard.press("Alt+KeyL");

    // The short key A leads to the table's symbol in its diagram.
    await page.keyboard.press("a");
    await dialog(page).waitFor({ state: "detached" });
    await page.waitForFunction(() => (window as unknown as TestWindow).$events.some((e) => e[0] === "sdgm" && e.length === 3));
    const [, did, sid] = (await events(page)).find((e) => e[0] === "sdgm" && e.length === 3) as [string, number, number];
    const code = await page.waitForFunction(
      ([d, s]) => {
        const shown = (window as unknown as TestWindow).$model.diagrams.shown;
        const sym = shown?.diagram.id === d ? shown.objects?.[s] : undefined;
        return sym ? ((sym.ref as { code?: string } | undefined)?.code ?? "?") : undefined;
      },
      [did, sid] as const,
    );
    assert.equal(await code.jsonValue(), xmlText(table.code));
  });

  test("view SQL is searched only with the choice on, and the view's row opens its dialog", async () => {
    const page = await open("Views");
    const xml = readModel(VIEWS);
    const view = objects(xml, "View").find((v) => /<a:View\.SQLQuery>/.test(v.inner))!;
    const sql = xmlText(/<a:View\.SQLQuery>([^<]*)</.exec(view.inner)![1]);
    // A word of the SQL that no name, code or comment of the model holds.
    const texts = [...xml.matchAll(/<a:(?:Name|Code|Comment)>([^<]*)</g)].map((m) => xmlText(m[1]).toUpperCase()).join("\n");
    const key = sql.split(/[^A-Za-z_]+/).find((w) => w.length > 3 && !texts.includes(w.toUpperCase()))!;
    assert.ok(key, sql);

    await search(page, key);
    assert.equal(await dialog(page).locator("tr.notfound").innerText(), "Not found");
    await page.keyboard.press("Escape");

    const choice = page.locator("#topmenu button.sqlchoice");
    assert.equal(await choice.innerText(), "SQL text too");
    await choice.click();
    assert.equal(await choice.getAttribute("aria-checked"), "true");
    await search(page, key);
    const all = await rows(page);
    const head = all.findIndex((r) => r[1] === "View code");
    assert.ok(head >= 0, JSON.stringify(all));
    const row = all.slice(head + 1).find((r) => r[1] === xmlText(view.code));
    assert.ok(row, JSON.stringify(all));
    assert.ok(row[5].startsWith("SQL: "), row[5]);
    // A click on the row opens the view's dialog over the results.
    await dialog(page).locator("tr.searchbody td.pick", { hasText: xmlText(view.code) }).first().click();
    await page.locator(".dialog").nth(1).waitFor();
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    await choice.click();
    assert.equal(await choice.getAttribute("aria-checked"), "false");
  });
});
