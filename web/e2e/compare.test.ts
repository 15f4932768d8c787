// Two versions of a model compared, in chromium against the real server:
// a link that compares the newest version with the first opens the change
// list with its counts, a click on a change shows its table's symbol
// selected, the symbols of added and changed tables are outlined in their
// colours (hidden by the legend's switch), and a removed table links to
// the older version, where the link lands on its symbol.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { waitDrawn } from "./diagram-page";
import { launch } from "./helpers/browser";
import type { TestWindow } from "./helpers/pagewindow";
import { serverOrSkip } from "./helpers/server";
import { modelLoaded, register, untilShown, uploadModel, watchedPage } from "./helpers/session";

const WEB = process.env.VANTOREL_WEB_DIR ?? ".";
const FIRST = join(WEB, "e2e/fixtures/compare.pdm");
const NAME = "Orders <compared>";
/** The outline colours of the marks (compare/style.ts). */
const ADDED = "#1f9d3a";
const CHANGED = "#f08c00";

/** The second version: a column added, a type and a cardinality changed, OLD_LOG and its symbol removed, PRODUCT and its symbol added. */
function secondVersion(xml: string): string {
  const edits: [from: RegExp | string, to: string][] = [
    [
      "<!-- customer columns -->",
      `<o:Column Id="o12"><a:ObjectID>0D9C1A3B-3333-4222-8333-944455550012</a:ObjectID><a:Name>E-mail</a:Name><a:Code>EMAIL</a:Code><a:DataType>varchar(80)</a:DataType></o:Column>`,
    ],
    [/(<a:Code>CUSTOMER_ID<\/a:Code>\s*<a:DataType>)int4/, "$1int8"],
    ["<a:Cardinality>0..*</a:Cardinality>", "<a:Cardinality>1..*</a:Cardinality>"],
    [/<!-- old symbol -->[\s\S]*<!-- end old symbol -->/, `<o:TableSymbol Id="o9"><a:Rect>((12000,-3000), (20000,3000))</a:Rect><a:LineColor>11184640</a:LineColor><a:FillColor>16777136</a:FillColor><c:Object><o:Table Ref="o40"/></c:Object></o:TableSymbol>`],
    [/<!-- old table -->[\s\S]*<!-- end old table -->/, ""],
    ["<!-- new tables -->", `<o:Table Id="o40"><a:ObjectID>0D9C1A3B-3333-4222-8333-944455550040</a:ObjectID><a:Name>Product</a:Name><a:Code>PRODUCT</a:Code></o:Table>`],
  ];
  let out = xml;
  for (const [from, to] of edits) {
    const next = out.replace(from, to);
    assert.notEqual(next, out, `the fixture has no ${String(from)}`);
    out = next;
  }
  return out;
}

const { server, chrome, skip } = await serverOrSkip();
if (skip) console.log(`# comparison tests skipped: ${skip}`);

interface Shown {
  /** The change list is open. */
  list: boolean;
  diagram: string;
  selected: string[];
  /** The mark's colour of each symbol of the diagram shown, by its table's or reference's code. */
  marks: { [code: string]: string };
}

function shown(page: Page): Promise<Shown> {
  return page.evaluate(() => {
    const m = (window as unknown as TestWindow).$model;
    const v = m.diagrams;
    const c = v.shown;
    const codeOf = (s: { ref?: unknown }) => {
      const o = m.store.resolve(s.ref as never);
      return o && "code" in o ? o.code : "?";
    };
    const marks: { [code: string]: string } = {};
    for (const s of [...(c?.objects ?? []), ...(c?.links ?? [])]) if (s && s.kind !== "region" && s.kind !== "line") marks[codeOf(s)] = v.outlineOf?.(s) ?? "";
    return {
      list: !!document.querySelector(".cmpdialog"),
      diagram: c?.diagram.code ?? "",
      selected: (c?.selection ?? []).map((s) => (s.kind === "object" ? codeOf(s) : "?")),
      marks,
    };
  });
}

const until = (page: Page, what: string, ok: (s: Shown) => boolean) => untilShown(page, shown, what, ok);

/** Whether a pixel is of a colour "#rrggbb", give or take what drawing and reading back round off. */
function near(pixel: number[] | string, colour: string): boolean {
  const want = [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));
  return Array.isArray(pixel) && pixel[3] > 200 && want.every((v, i) => Math.abs(pixel[i] - v) <= 6);
}

/** The top layer's pixel just left of a table's symbol, halfway down: red, green, blue and alpha. */
function pixelLeftOf(page: Page, code: string): Promise<number[] | string> {
  return page.evaluate((table) => {
    const m = (window as unknown as TestWindow).$model;
    const v = m.diagrams;
    const s = v.shown?.objects.find((o) => o && (m.store.resolve(o.ref) as { code?: string } | undefined)?.code === table);
    if (!s) return "no symbol";
    // 3 screen pixels left of the symbol: the middle of the outline.
    const x = Math.round(((s.x - v.ox) * v.zoom - 3) * v.ratio);
    const y = Math.round(((s.y + s.h / 2 - v.oy) * v.zoom) * v.ratio);
    return [...v.canvases[2].getContext("2d")!.getImageData(x, y, 1, 1).data];
  }, code);
}

describe("comparing two versions", { skip }, () => {
  let browser: Browser;
  let context: BrowserContext;
  let modelId = 0;
  let firstSeq = 0;
  const url = () => server!.url;
  const tmp = mkdtempSync(join(tmpdir(), "vantorel-compare-"));

  before(async () => {
    browser = await launch(chrome!);
    context = await browser.newContext({ locale: "en-US", viewport: { width: 1400, height: 900 } });
    await register(context, url(), server!.dir);
    modelId = await uploadModel(context, url(), FIRST, NAME);
    const second = join(tmp, "compare.pdm");
    writeFileSync(second, secondVersion(readFileSync(FIRST, "utf8")));
    await uploadModel(context, url(), second, NAME, modelId);
    const history = (await (await context.request.get(`${url()}/g?dealseq=-1&fileid=${modelId}`)).json()) as { seq: number }[];
    assert.equal(history.length, 2);
    firstSeq = Math.min(...history.map((r) => r.seq));
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    rmSync(tmp, { recursive: true, force: true });
  });

  test("the change list counts, shows and marks the changes, and links a removed table to the older version", async () => {
    const w = await watchedPage(context, `${url()}/#m=${modelId}&c=${firstSeq}`);
    const { page } = w;
    await modelLoaded(page);
    await page.locator(".cmpdialog .cmpcounts tr.cmpkind").first().waitFor();
    const counts = await page.$$eval(".cmpdialog .cmpcounts tr.cmpkind", (rows) =>
      rows.map((r) => [...(r as HTMLTableRowElement).cells].map((c) => c.textContent)),
    );
    assert.deepEqual(counts, [
      ["table", "1", "1", "0"],
      ["column", "1", "0", "1"],
      ["reference", "0", "0", "1"],
      ["symbol", "1", "1", "0"],
    ]);
    assert.equal(await page.locator("#topc .cmpitem").textContent(), "Changes");

    // The removed table: a link to the first version, in a new tab.
    const removed = (kind: string) => page.locator(".cmpdialog tr.cmpchange", { hasText: new RegExp(`^removed${kind}`) }).locator("a");
    assert.equal(await removed("table").getAttribute("target"), "_blank");
    const olderLink = `#m=${modelId}&v=${firstSeq}&s=table:OLD_LOG`;
    assert.equal(await removed("table").getAttribute("href"), olderLink);
    // Its symbol: the diagram and the table, whose kind the removed table's change tells.
    assert.equal(await removed("symbol").getAttribute("href"), `#m=${modelId}&v=${firstSeq}&d=MAIN&s=table:OLD_LOG`);

    // The changed column of ORDERS: its table's symbol, selected, in the diagram that has it.
    await page.locator(".cmpdialog tr.cmpchange", { hasText: "ORDERS/CUSTOMER_ID" }).click();
    const s = await until(page, "the changed column's table", (x) => !x.list && x.diagram === "MAIN" && x.selected.join() === "ORDERS");
    assert.equal(new URL(page.url()).hash, `#m=${modelId}&c=${firstSeq}&d=MAIN&s=table:ORDERS`);
    assert.deepEqual(s.marks, { CUSTOMER: CHANGED, ORDERS: CHANGED, PRODUCT: ADDED, FK_ORDERS_CUSTOMER: CHANGED });
    // The whole diagram in view, for the pixels.
    await page.evaluate(() => (window as unknown as TestWindow).$model.diagrams.fit());
    await waitDrawn(page);
    for (const [table, colour] of [["PRODUCT", ADDED], ["CUSTOMER", CHANGED]]) {
      const p = await pixelLeftOf(page, table);
      assert.ok(near(p, colour), `${table}: ${String(p)}, not ${colour}`);
    }

    // The legend's switch hides the marks and shows them again.
    const toggle = page.locator(".cmplegend input[type=checkbox]");
    await toggle.uncheck();
    await until(page, "the marks hidden", (x) => Object.values(x.marks).every((c) => c === ""));
    await waitDrawn(page);
    const hidden = await pixelLeftOf(page, "PRODUCT");
    assert.ok(!near(hidden, ADDED), `PRODUCT still marked: ${String(hidden)}`);
    await toggle.check();
    await until(page, "the marks again", (x) => x.marks.PRODUCT === ADDED);

    // The top bar's item opens the list again.
    await page.locator("#topc .cmpitem").click();
    await until(page, "the list again", (x) => x.list);
    assert.deepEqual(w.errors, []);
    await page.close();

    // The link of the removed table lands on its symbol in the first version.
    const old = await watchedPage(context, url() + "/" + olderLink);
    await modelLoaded(old.page);
    await until(old.page, "the removed table in the first version", (x) => x.diagram === "MAIN" && x.selected.join() === "OLD_LOG" && !x.list);
    assert.deepEqual(old.errors, []);
    await old.page.close();
  });

  test("a comparison the server refuses shows its message, and no list or marks", async () => {
    const w = await watchedPage(context, `${url()}/#m=${modelId}&c=999999`);
    await modelLoaded(w.page);
    await w.page.locator("#msgbox").waitFor();
    const message = (await w.page.locator("#msgbox .msgtext").textContent()) ?? "";
    assert.notEqual(message, "");
    assert.doesNotMatch(message, /could not be compared/, "the server's own message");
    assert.equal(message, "The version was not found", "the server's text in the page's language");
    const s = await shown(w.page);
    assert.equal(s.list, false);
    assert.ok(Object.values(s.marks).every((c) => c === ""));
    assert.equal(await w.page.locator("#topc .cmpitem").isVisible(), false);
    // The refusal itself is the only failed request.
    assert.deepEqual(w.errors.map((e) => e.replace(/^(\d+) .*[?&](cmp=\d+).*$/, "$1 $2")), ["404 cmp=999999"]);
    await w.page.close();
  });
});
