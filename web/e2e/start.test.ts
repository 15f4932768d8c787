// The start screen and the model view's frame in chromium against the real
// server: the upload form refuses what is no model before sending, a
// dropped model is uploaded and opened, the list follows a conversion by
// itself, a failed new model can be removed from its message, and the
// layout on a phone and the tree panel's remembered width. Every
// conversion of this server pauses, so that it can be watched while it runs.
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { basename, join } from "node:path";
import { after, before, describe, test } from "node:test";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { launch } from "./helpers/browser";
import { serverOrSkip } from "./helpers/server";
import { modelLoaded, register, uploadModel, watchedPage } from "./helpers/session";

const WEB = process.env.VANTOREL_WEB_DIR ?? ".";
const CORPUS = process.env.VANTOREL_CORPUS_DIR ?? join(WEB, "../../shared/corpus");
const CORPUS_MODEL = join(CORPUS, "13-v12-5-two-packages-3-diagrams-cjk.pdm");
// A model with diagrams: the corpus one when present, else the fixture.
const MODEL = existsSync(CORPUS_MODEL) ? CORPUS_MODEL : join(WEB, "e2e/fixtures/compare.pdm");
const MODEL_NAME = existsSync(CORPUS_MODEL) ? "fundc" : "Orders";
const TINY = join(WEB, "e2e/fixtures/tiny.pdm");
// Passes the form's check (a model element at its start) but does not convert.
const CUT_SHORT = Buffer.from('<?xml version="1.0"?>\n<Model><o:RootObject Id="o1"><c:Children><o:Model Id="o2"><a:Name>Cut</a:Name>');
const PAUSE_MS = 1500;

const { server, chrome, skip } = await serverOrSkip(false, { VANTOREL_TEST_CONVERT_PAUSE_MS: String(PAUSE_MS) });
if (skip) console.log(`# start screen tests skipped: ${skip}`);

type Locale = "en-US" | "zh-CN";

describe("start screen, upload form and the model view's frame", { skip }, () => {
  let browser: Browser;
  const contexts = new Map<Locale, BrowserContext>();
  const url = () => server!.url;

  before(async () => {
    browser = await launch(chrome!);
    for (const locale of ["en-US", "zh-CN"] as const) {
      const c = await browser.newContext({ locale, viewport: { width: 1400, height: 900 } });
      // One registered user, whose cookies both contexts carry.
      if (locale === "en-US") await register(c, url(), server!.dir);
      else await c.addCookies(await contexts.get("en-US")!.cookies());
      contexts.set(locale, c);
    }
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  const row = (page: Page, name: string) => page.locator("#history tr.row", { hasText: name });

  /** Whether leaving the page now would ask first. */
  const leaveAsks = (page: Page) =>
    page.evaluate(() => {
      const e = new Event("beforeunload", { cancelable: true });
      window.dispatchEvent(e);
      return e.defaultPrevented;
    });

  async function startPage(locale: Locale) {
    const w = await watchedPage(contexts.get(locale)!, url() + "/");
    await w.page.locator("#history table").waitFor();
    const uploads: string[] = [];
    w.page.on("request", (r) => void (r.url().includes("/upload") && uploads.push(r.url())));
    return { ...w, uploads };
  }

  async function chooseFile(page: Page, name: string, buffer: Buffer) {
    await page.locator("#dmfile").setInputFiles({ name, mimeType: "application/octet-stream", buffer });
    await page.locator(".uploadform .upmessage:not(.pending)").waitFor();
  }

  test("a file that is no model is refused in the form, in the page's language, and nothing is sent", async () => {
    const cases: [Locale, string, Buffer, string][] = [
      ["en-US", "report.pdm", Buffer.from('<?xml version="1.0"?><Report><o:Table Id="o1"/></Report>'), "This XML file holds no data model"],
      ["zh-CN", "report.pdm", Buffer.from('<?xml version="1.0"?><Report/>'), "该 XML 文件中没有数据模型"],
      ["en-US", "picture.pdm", Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0]), "This file is not XML"],
      ["zh-CN", "empty.ldm", Buffer.alloc(0), "文件是空的。"],
      ["zh-CN", "model.xml", readFileSync(TINY), "只支持 PowerDesigner 生成的 *.ldm、*.pdm 文件"],
    ];
    for (const [locale, name, buffer, message] of cases) {
      const w = await startPage(locale);
      await chooseFile(w.page, name, buffer);
      const shown = (await w.page.locator(".uploadform .upmessage").textContent()) ?? "";
      assert.ok(shown.startsWith(message), `${locale} ${name}: ${shown}`);
      await w.page.click(".uploadform .upsend");
      await w.page.waitForTimeout(100);
      assert.ok(await w.page.locator(".uploadform").isVisible(), "the form stays");
      assert.deepEqual(w.uploads, [], `${locale} ${name}`);
      assert.deepEqual(w.errors, []);
      await w.page.close();
    }
  });

  test("a model dropped onto the start page is offered under its own name, uploaded with both bars, and opened", async () => {
    const cases: [Locale, string, { title: string; bars: [string, string]; version: string }][] = [
      ["en-US", MODEL_NAME, { title: "Upload a new model", bars: ["Uploaded", "Converted"], version: "version 1.0" }],
      ["zh-CN", MODEL_NAME + " 中文", { title: "上传新模型", bars: ["已上传", "已转换"], version: "版本 1.0" }],
    ];
    for (const [locale, name, want] of cases) {
      const w = await startPage(locale);
      const { page } = w;
      assert.equal(await leaveAsks(page), false, "the start page leaves without asking");
      const bytes = readFileSync(MODEL).toString("base64");
      await page.evaluate(
        ([b64, fileName]) => {
          const raw = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
          const dt = new DataTransfer();
          dt.items.add(new File([raw], fileName));
          const target = document.querySelector("#footer") ?? document.body;
          for (const type of ["dragenter", "dragover", "drop"]) {
            target.dispatchEvent(new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true }));
          }
        },
        [bytes, basename(MODEL)],
      );
      await page.locator(".uploadform .upmessage:not(.pending)").waitFor();
      assert.equal(await page.locator(".uploadform .dtitle").textContent(), want.title);
      assert.equal(await page.inputValue("#upname"), MODEL_NAME);
      assert.equal(await page.inputValue("#upversion"), "1.0");
      assert.equal(await page.locator(".uploadform .upmessage").textContent(), "");
      if (name !== MODEL_NAME) await page.fill("#upname", name);
      await page.click(".uploadform .upsend");
      // The conversion pauses: the bars, their labels and the leave question can be seen.
      await page.locator("#upbox .bar[data-bar='1'][data-percent='30']").waitFor();
      const labels = await page.locator("#upbox .uplabel").allTextContents();
      assert.deepEqual(labels, [`${want.bars[0]} 100 %`, `${want.bars[1]} 30 %`]);
      assert.equal(await leaveAsks(page), true, "an upload that runs asks first");
      await modelLoaded(page);
      assert.equal(await leaveAsks(page), false, "an open model leaves without asking");
      assert.deepEqual(w.uploads.length, 1);
      // Where am I: the model's name, its version and the diagram shown; the tree's root names model and code.
      await page.waitForFunction(() => (document.querySelector("#whereami")?.textContent ?? "").split(" · ").length === 3);
      const where = (await page.locator("#whereami").textContent())!.split(" · ");
      assert.deepEqual(where.slice(0, 2), [name, want.version]);
      assert.ok(where[2].length > 0);
      const root = await page.locator("#leftc .dTreeNode").first().textContent();
      assert.match(root ?? "", new RegExp(`^${name}`));
      assert.deepEqual(w.errors, []);
      await page.close();
    }
  });

  test("a new model under a listed model's name is refused in the form, which keeps what was typed", async () => {
    // The new names end in digits, which sort alike in both languages' collations.
    for (const [locale, taken, other] of [
      ["en-US", "A model of this name exists already: choose another name, or upload a new version with Update in its row.", MODEL_NAME + " 2"],
      ["zh-CN", "模型名称已经存在：请换一个名称，或在该模型的行中用“更新”上传新版本。", MODEL_NAME + " 3"],
    ] as const) {
      const w = await startPage(locale);
      const { page } = w;
      await page.locator("#dmfile").setInputFiles(TINY);
      await page.locator(".uploadform .upmessage:not(.pending)").waitFor();
      await page.fill("#upname", MODEL_NAME);
      await page.click(".uploadform .upsend");
      await page.locator(".uploadform .upmessage", { hasText: taken }).waitFor();
      assert.equal(await page.inputValue("#upname"), MODEL_NAME);
      assert.deepEqual(w.uploads, [], "nothing is sent");
      // Another name goes.
      await page.fill("#upname", other);
      assert.equal(await page.locator(".uploadform .upmessage").textContent(), "");
      await page.click(".uploadform .upsend");
      await modelLoaded(page);
      assert.equal(w.uploads.length, 1);
      assert.deepEqual(w.errors, []);
      await page.close();
    }
  });

  test("Update of a listed model offers its name, fixed, and the version after its newest", async () => {
    const w = await startPage("en-US");
    const { page } = w;
    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      row(page, MODEL_NAME).first().locator("td.act label", { hasText: "Update" }).click(),
    ]);
    await chooser.setFiles(MODEL);
    await page.locator(".uploadform .upmessage:not(.pending)").waitFor();
    assert.equal(await page.locator(".uploadform .dtitle").textContent(), "Upload a new version of " + MODEL_NAME);
    assert.equal(await page.inputValue("#upname"), MODEL_NAME);
    assert.equal(await page.locator("#upname").getAttribute("readonly"), "");
    assert.equal(await page.inputValue("#upversion"), "1.1");
    await page.click(".uploadform .upsend");
    await modelLoaded(page);
    await page.locator("#whereami", { hasText: "version 1.1" }).waitFor();
    assert.deepEqual(w.uploads.length, 1);
    assert.deepEqual(w.errors, []);
    await page.close();
  });

  test("a converting row of the list shows it and turns ready by itself; then the list stops asking", async () => {
    const context = contexts.get("en-US")!;
    const req = context.request;
    const sent = await req.post(url() + "/upload", {
      multipart: {
        file: { name: "slow.pdm", mimeType: "application/octet-stream", buffer: readFileSync(TINY) },
        fileid: "0",
        modelname: "Slow one",
        version: "3.1",
      },
    });
    assert.equal(sent.status(), 200);
    const w = await watchedPage(context, url() + "/");
    const converting = w.page.locator("#history tr.row[data-state='0']", { hasText: "Slow one" });
    await converting.waitFor();
    assert.match((await converting.locator("td").nth(5).textContent()) ?? "", /^Unknown converting…/);
    // Another browser's upload: its percentage comes from the list's progress record (the paused conversion waits at 30).
    await converting.locator(".rowbar:not(.waiting) > div[style*='width: 30%']").waitFor();
    let lists = 0;
    w.page.on("request", (r) => void (new URL(r.url()).pathname === "/g" && new URL(r.url()).search === "" && lists++));
    const ready = w.page.locator("#history tr.row[data-state='1']", { hasText: "Slow one" });
    await ready.waitFor({ timeout: PAUSE_MS * 4 });
    const cells = await ready.locator("td").allTextContents();
    assert.deepEqual([cells[1], cells[2], cells[3], cells[5]], ["Slow one", "3.1", "Tree Tester", "Ready"]);
    assert.ok(lists >= 1);
    const seen = lists;
    await w.page.waitForTimeout(2500);
    assert.equal(lists, seen, "no request once nothing converts");

    // A new version of it being converted: the row stays ready to open and shows the conversion.
    const id = await ready.getAttribute("data-id");
    const again = await req.post(url() + "/upload", {
      multipart: { file: { name: "slow.pdm", mimeType: "application/octet-stream", buffer: readFileSync(TINY) }, fileid: id!, modelname: "Slow one", version: "3.2" },
    });
    assert.equal(again.status(), 200);
    await w.page.reload();
    const updating = w.page.locator("#history tr.row[data-state='1']", { hasText: "Slow one" }).locator(".rowbar:not(.waiting) > div[style*='width: 30%']");
    await updating.waitFor({ timeout: PAUSE_MS * 4 });
    await w.page.locator("#history tr.row", { hasText: "3.2" }).locator(".rowbar").waitFor({ state: "detached", timeout: PAUSE_MS * 4 });
    assert.deepEqual(w.errors, []);
    await w.page.close();
  });

  test("the list sorts by name and date and filters by a typed text", async () => {
    const w = await startPage("zh-CN");
    const names = () => w.page.locator("#history tr.row td.name").allTextContents();
    const all = await names();
    await w.page.click("#history th[data-sort='name']");
    assert.deepEqual(await names(), [...all].sort((a, b) => a.localeCompare(b)));
    assert.match((await w.page.locator("#history th[data-sort='name']").textContent()) ?? "", /^模型名称 ▲$/);
    await w.page.click("#history th[data-sort='name']");
    assert.deepEqual(await names(), [...all].sort((a, b) => b.localeCompare(a)));
    await w.page.click("#history th[data-sort='time']");
    const times = await w.page.locator("#history tr.row td.time").allTextContents();
    assert.deepEqual(times, [...times].sort().reverse());
    await w.page.fill(".modelfilter", "slow");
    assert.deepEqual(await names(), ["Slow one"]);
    await w.page.fill(".modelfilter", "nothing like it");
    assert.equal(await w.page.locator(".nonefound").textContent(), "没有匹配的模型。");
    assert.deepEqual(w.errors, []);
    await w.page.close();
  });

  test("a new model whose conversion failed is removed from its message, without the number prompt", async () => {
    const cases: [Locale, string, string][] = [
      ["en-US", "Cut short", "Remove this model"],
      ["zh-CN", "截断的模型", "删除该模型"],
    ];
    for (const [locale, name, remove] of cases) {
      const w = await startPage(locale);
      const prompts: string[] = [];
      w.page.on("dialog", (d) => void prompts.push(d.type()));
      await chooseFile(w.page, "cut.pdm", CUT_SHORT);
      assert.equal(await w.page.inputValue("#upname"), "Cut");
      await w.page.fill("#upname", name);
      await w.page.click(".uploadform .upsend");
      const other = w.page.locator("#msgbox .msgother");
      await other.waitFor({ timeout: PAUSE_MS * 4 });
      assert.equal(await other.textContent(), remove);
      assert.match((await w.page.locator("#msgbox .msgtext").textContent()) ?? "", /cut\.pdm/);
      await row(w.page, name).waitFor();
      await other.click();
      await row(w.page, name).waitFor({ state: "detached" });
      assert.deepEqual(prompts, []);
      assert.deepEqual(w.errors, []);
      await w.page.close();
    }
  });

  test("on a phone the diagram takes the width with the tree closed; the tree opens over it and a dialog fits", async () => {
    await uploadModel(contexts.get("en-US")!, url(), MODEL, "Phone model");
    for (const locale of ["en-US", "zh-CN"] as const) {
      const phone = await browser.newContext({ locale, viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
      try {
        await phone.addCookies(await contexts.get(locale)!.cookies());
        const w = await watchedPage(phone, url() + "/");
        const { page } = w;
        await row(page, "Phone model").locator("td").nth(1).click();
        await modelLoaded(page);
        const box = async (sel: string) => (await page.locator(sel).boundingBox())!;
        assert.equal(await page.locator("#leftc").isVisible(), false);
        assert.ok((await box("#rightc")).width >= 380, `diagram width ${(await box("#rightc")).width}`);
        const toggle = await box("#treetoggle");
        assert.ok(toggle.width >= 40 && toggle.height >= 40, `toggle ${toggle.width}x${toggle.height}`);
        await page.tap("#treetoggle");
        assert.ok(await page.locator("#leftc").isVisible());
        assert.ok((await box("#rightc")).width >= 380, "the open tree lies over the diagram");
        await page.tap("#treetoggle");
        assert.equal(await page.locator("#leftc").isVisible(), false);
        // A diagram chosen in the open tree closes it, to show the diagram.
        await page.tap("#treetoggle");
        await page.tap("#leftc a.nodeSel");
        await page.locator("#leftc").waitFor({ state: "hidden" });
        // A dialog inside the width, its body scrolling.
        await page.tap("#topc .menuitem3");
        const dialog = await box(".dialog");
        assert.ok(dialog.x >= 0 && dialog.x + dialog.width <= 390, `dialog ${dialog.x}+${dialog.width}`);
        assert.ok(dialog.y >= 0 && dialog.y + dialog.height <= 844);
        assert.deepEqual(w.errors, []);
      } finally {
        await phone.close();
      }
    }
  });

  test("the tree panel's width and its closing are kept across reloads", async () => {
    const context = await browser.newContext({ locale: "en-US", viewport: { width: 1400, height: 900 } });
    try {
      await context.addCookies(await contexts.get("en-US")!.cookies());
      const w = await watchedPage(context, url() + "/");
      const { page } = w;
      await row(page, "Phone model").locator("td").nth(1).click();
      await modelLoaded(page);
      // The panel's own width, without its border.
      const width = () => page.locator("#leftc").evaluate((e) => (e as HTMLElement).clientWidth);
      assert.equal(await width(), 200);
      const edge = (await page.locator("#treeedge").boundingBox())!;
      await page.mouse.move(edge.x + edge.width / 2, 300);
      await page.mouse.down();
      await page.mouse.move(edge.x + 120, 300, { steps: 5 });
      await page.mouse.up();
      const dragged = await width();
      assert.ok(Math.abs(dragged - 320) <= 3, `dragged to ${dragged}`);
      const diagramLeft = (await page.locator("#rightc").boundingBox())!.x;
      assert.ok(Math.abs(diagramLeft - dragged - 2) <= 3, `the diagram starts beside the panel: ${diagramLeft}`);
      await page.reload();
      await modelLoaded(page);
      assert.equal(await width(), dragged);
      await page.click("#treetoggle");
      assert.equal(await page.locator("#leftc").isVisible(), false);
      await page.reload();
      await modelLoaded(page);
      assert.equal(await page.locator("#leftc").isVisible(), false);
      assert.equal(await page.locator("#treetoggle").getAttribute("aria-label"), "Show the model tree");
      assert.deepEqual(w.errors, []);
    } finally {
      await context.close();
    }
  });
});
