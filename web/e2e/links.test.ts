// Links and Back/Forward inside a model, in chromium against the real
// server: the address names the diagram and the objects shown, a copied
// link shows them again in another page (also after a new version, and
// after logging in), and Back and Forward walk what the user opened.
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { at, viewInfo, waitDrawn } from "./diagram-page";
import { launch } from "./helpers/browser";
import type { TestWindow } from "./helpers/pagewindow";
import { serverOrSkip } from "./helpers/server";
import { modelLoaded, openModel, PASSWORD, register, uploadModel, untilShown, watchedPage, type Watched } from "./helpers/session";

const WEB = process.env.VANTOREL_WEB_DIR ?? ".";
const CORPUS = process.env.VANTOREL_CORPUS_DIR ?? join(WEB, "../../shared/corpus");
// Packages "stock" and "btcoin", each with a diagram of code "Tables"; the
// table StockBaseInfo is drawn in stock's.
const MODEL = join(CORPUS, "13-v12-5-two-packages-3-diagrams-cjk.pdm");
const NAME = "Stocks <links>";
const TABLE = "StockBaseInfo";

const { server, chrome, skip } = await serverOrSkip(!existsSync(MODEL) && `no corpus at ${CORPUS}`);
if (skip) console.log(`# link tests skipped: ${skip}`);

const hash = (page: Page) => new URL(page.url()).hash;

interface Shown {
  diagram: string;
  selected: string[];
  dialogs: string[];
  /** The store id of the table, which the conversion numbers. */
  tableId: number;
  /** The label of the model tree's selected node, when it can be seen. */
  treeNode: string;
}

/** What the model view shows: the diagram as package/code, the codes selected, the titles of the dialogs. */
function shown(page: Page): Promise<Shown> {
  return page.evaluate((table) => {
    const m = (window as unknown as TestWindow).$model;
    const plain = (s: string) => {
      const t = document.createElement("textarea");
      t.innerHTML = s;
      return t.value;
    };
    const c = m.diagrams.shown;
    const all = [...m.store.objects.values()];
    const pkg = all.find((o) => o.kind === "package" && o.diagrams.some((d) => d.id === c?.diagram.id)) as { code: string } | undefined;
    const t = all.find((o) => o.kind === "table" && plain(o.code) === table);
    return {
      diagram: c ? `${pkg ? plain(pkg.code) : "?"}/${plain(c.diagram.code)}` : "",
      selected: (c?.selection ?? []).map((s) => {
        const o = s.kind === "object" || s.kind === "link" ? m.store.resolve(s.ref) : undefined;
        return o && "code" in o ? plain(o.code) : "?";
      }),
      dialogs: [...document.querySelectorAll(".dialog .dtitle")].map((e) => (e as HTMLElement).innerText),
      tableId: t?.id ?? 0,
      treeNode: [...document.querySelectorAll<HTMLElement>("#leftc a.nodeSel")].find((a) => a.offsetParent !== null)?.innerText ?? "",
    };
  }, TABLE);
}

/** Clicks a diagram's link in the model tree, opening its package's node first. */
async function treeDiagram(page: Page, pkg: string, diagram: string): Promise<void> {
  const line = page.locator("#leftc .dTreeNode").filter({ hasText: new RegExp(`^${pkg}$`) });
  const block = line.locator("xpath=following-sibling::div[1]");
  if (!(await block.isVisible())) await line.locator("a").click();
  await block.locator(".dTreeNode a", { hasText: new RegExp(`^${diagram}$`) }).first().click();
  // The diagram is shown by a posted event: the one shown before may still be the drawn one.
  await page.waitForFunction((name) => (window as unknown as TestWindow).$model.diagrams.shown?.diagram.name === name, diagram);
}

/** The page point of the middle of the table's symbol in the diagram shown. */
async function symbolPoint(page: Page, code: string): Promise<{ x: number; y: number }> {
  await waitDrawn(page);
  const box = await page.evaluate((c) => {
    const m = (window as unknown as TestWindow).$model;
    const s = m.diagrams.shown?.objects.find((o) => o && m.store.resolve(o.ref)?.kind === "table" && (m.store.resolve(o.ref) as { code: string }).code === c);
    return s ? { x: s.x, y: s.y, w: s.w, h: s.h } : undefined;
  }, code);
  assert.ok(box, `no symbol of ${code}`);
  return at(await viewInfo(page), box.x + box.w / 2, box.y + Math.min(box.h / 2, 12));
}

const until = (page: Page, what: string, ok: (s: Shown) => boolean) => untilShown(page, shown, what, ok);

const onTable = (s: Shown) =>
  s.diagram === "stock/Tables" && s.treeNode === "Tables" && s.selected.join() === TABLE && s.dialogs.some((t) => t.includes(TABLE));

describe("links and Back/Forward inside a model", { skip }, () => {
  let browser: Browser;
  let context: BrowserContext;
  let modelId = 0;
  const url = () => server!.url;
  const tmp = mkdtempSync(join(tmpdir(), "vantorel-links-"));

  before(async () => {
    browser = await launch(chrome!);
    context = await browser.newContext({ locale: "en-US" });
    await register(context, url(), server!.dir);
    modelId = await uploadModel(context, url(), MODEL, NAME);
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    rmSync(tmp, { recursive: true, force: true });
  });

  /** Opens a link in a new page and waits for the model's last paragraph. */
  async function follow(link: string, ctx = context): Promise<Watched> {
    const w = await watchedPage(ctx, link);
    await modelLoaded(w.page);
    return w;
  }

  test("a link copied from the address bar opens the same table in a new page, also after a new version", async () => {
    const a = await openModel(context, url(), NAME);
    await treeDiagram(a.page, "stock", "Tables");
    const p = await symbolPoint(a.page, TABLE);
    await a.page.mouse.dblclick(p.x, p.y);
    const first = await until(a.page, "the table opened by a double click", onTable);
    const link = a.page.url();
    assert.equal(hash(a.page), `#m=${modelId}&d=stock/Tables&s=table:${TABLE}&o=table:${TABLE}`);
    assert.deepEqual(a.errors, []);
    await a.page.close();

    const b = await follow(link);
    await until(b.page, "the link in a new page", onTable);
    assert.equal(b.page.url(), link);
    assert.deepEqual(b.errors, []);
    await b.page.close();

    // The next version has a table more, ahead of it: the conversion numbers the table anew.
    const v2 = join(tmp, "v2.pdm");
    const extra = `<o:Table Id="oExtra"><a:ObjectID>0D9C1A3B-1111-4222-8333-000000000001</a:ObjectID><a:Name>Extra</a:Name><a:Code>EXTRA_FIRST</a:Code></o:Table>`;
    writeFileSync(v2, readFileSync(MODEL, "utf8").replace("<c:Tables>", "<c:Tables>" + extra));
    await uploadModel(context, url(), v2, NAME, modelId);
    const c = await follow(link);
    const second = await until(c.page, "the link after a new version", onTable);
    assert.notEqual(second.tableId, first.tableId);
    assert.equal(c.page.url(), link);
    assert.deepEqual(c.errors, []);
    await c.page.close();
  });

  test("Back and Forward walk the diagrams and objects opened, without loading the model again", async () => {
    const w = await openModel(context, url(), NAME);
    const { page } = w;
    let paragraphs = 0;
    page.on("request", (r) => void (/[?&]seq=/.test(r.url()) && paragraphs++));
    const start = await until(page, "the first view", (s) => s.diagram !== "");
    const firstView = hash(page);
    assert.match(firstView, new RegExp(`^#m=${modelId}&d=`));

    await treeDiagram(page, "stock", "Tables");
    await until(page, "stock's diagram", (s) => s.diagram === "stock/Tables");
    const p = await symbolPoint(page, TABLE);
    await page.mouse.click(p.x, p.y);
    await until(page, "the selection", (s) => s.selected.join() === TABLE);
    await page.mouse.dblclick(p.x, p.y);
    await until(page, "the dialog", onTable);
    const steps: [move: "back" | "forward", what: string, ok: (s: Shown) => boolean][] = [
      ["back", "the dialog closed, the table still selected", (s) => s.diagram === "stock/Tables" && s.selected.join() === TABLE && s.dialogs.length === 0],
      ["back", "the diagram without selection", (s) => s.diagram === "stock/Tables" && s.selected.length === 0],
      ["forward", "the table selected again", (s) => s.selected.join() === TABLE && s.dialogs.length === 0],
      ["forward", "the dialog again", onTable],
    ];
    for (const [move, what, ok] of steps) {
      await (move === "back" ? page.goBack() : page.goForward());
      await until(page, what, ok);
    }
    // A dialog closed by the user: Back passes over the entry that shows the same again.
    await page.keyboard.press("Escape");
    await until(page, "the dialog closed", (s) => s.dialogs.length === 0);
    assert.equal(hash(page), `#m=${modelId}&d=stock/Tables&s=table:${TABLE}`);
    await page.goBack();
    await until(page, "the diagram without selection", (s) => s.diagram === "stock/Tables" && s.selected.length === 0);
    await page.goBack();
    await until(page, "the first view", (s) => s.diagram === start.diagram && s.dialogs.length === 0);
    assert.equal(hash(page), firstView);
    assert.equal(paragraphs, 0, "moving inside the model loads nothing again");

    // Back from the first view: the list of models; Forward: the model again.
    await page.goBack();
    await page.locator("#history tr.row", { hasText: NAME }).waitFor();
    assert.equal(hash(page), "");
    assert.equal(await page.locator("#modelview").count(), 0);
    await page.goForward();
    await modelLoaded(page);
    await until(page, "the first view again", (s) => s.diagram === start.diagram);
    assert.deepEqual(w.errors, []);
    await page.close();
  });

  test("a link opened before logging in shows its target once the user has registered", async () => {
    const link = `${url()}/#m=${modelId}&d=stock/Tables&s=table:${TABLE}&o=table:${TABLE}`;
    const fresh = await browser.newContext({ locale: "en-US" });
    const page = await fresh.newPage();
    await page.goto(link);
    await page.locator("#sharediv").waitFor({ state: "visible" });
    // The panel's steps: the system password, the name, the e-mail address.
    for (const [label, text] of [["输入密码:", PASSWORD], ["输入姓名:", "Link Follower"], ["Email:", "follower@example.com"]]) {
      await page.locator("#passtitle", { hasText: label }).waitFor();
      await page.fill("#passwd", text);
      await page.click("#go");
    }
    await modelLoaded(page);
    await until(page, "the link after registering", onTable);
    assert.equal(page.url(), link);
    // The list lies below the link.
    await page.goBack();
    await page.locator("#history tr.row", { hasText: NAME }).waitFor();
    await fresh.close();
  });

  test("a link to what the model lacks shows what there is and says what is missing, in the page's language", async () => {
    const m = `${url()}/#m=${modelId}`;
    const cases: [what: string, locale: string, link: string, message: string, after: string, ok: (s: Shown) => boolean][] = [
      ["an unknown table", "en-US", `${m}&d=stock/Tables&o=table:NOPE`, "Not found in this model, shown without it: table NOPE", `#m=${modelId}&d=stock/Tables`, (s) => s.diagram === "stock/Tables" && s.dialogs.length === 0],
      ["an unknown diagram and symbol", "zh-CN", `${m}&d=x/NOPE&s=table:${TABLE}`, "此模型中未找到以下内容，已略过：图 x/NOPE, 表格 StockBaseInfo", "", (s) => s.diagram !== "" && s.selected.length === 0],
    ];
    for (const [what, locale, link, message, fragment, ok] of cases) {
      const ctx = await browser.newContext({ locale, storageState: await context.storageState() });
      const w = await follow(link, ctx);
      await until(w.page, what, ok);
      await w.page.locator("#msgbox").waitFor();
      assert.equal(await w.page.locator("#msgbox .msgtext").textContent(), message, what);
      if (fragment) assert.equal(hash(w.page), fragment, what);
      else assert.match(hash(w.page), new RegExp(`^#m=${modelId}&d=[^&]+$`), what);
      assert.deepEqual(w.errors, [], what);
      await ctx.close();
    }
    // An unknown model: the list, and the message.
    const w = await watchedPage(context, `${url()}/#m=999999&d=A`);
    await w.page.locator("#msgbox").waitFor();
    assert.equal(await w.page.locator("#msgbox .msgtext").textContent(), "The model this link names was not found; here is the list of models.");
    await w.page.locator("#history tr.row", { hasText: NAME }).waitFor();
    assert.equal(hash(w.page), "");
    await w.page.close();
  });
});
