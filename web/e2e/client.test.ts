import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import type { Browser, BrowserContext, Dialog, Page } from "playwright-core";
import { launch } from "./helpers/browser";
import { serverOrSkip } from "./helpers/server";
import type { TestWindow } from "./helpers/pagewindow";
import { setupCode } from "./helpers/session";

const WEB = process.env.VANTOREL_WEB_DIR ?? ".";
const TINY = join(WEB, "e2e/fixtures/tiny.pdm");
const CORPUS_MODEL = join(WEB, "../../shared/corpus/04-oracle-user-tablespace-domains.pdm");
const MODEL = existsSync(CORPUS_MODEL) ? CORPUS_MODEL : TINY;

const { server, chrome, skip } = await serverOrSkip();
if (skip) console.log(`# end-to-end tests skipped: ${skip}`);

interface Watched {
  page: Page;
  errors: string[];
  dialogs: { type: string; message: string }[];
  /** Answers prompts by their text; null dismisses. */
  answer: (message: string) => string | null;
}

describe("web client against the real server", { skip }, () => {
  let browser: Browser;
  let context: BrowserContext;
  const url = () => server!.url;

  before(async () => {
    browser = await launch(chrome!);
    context = await browser.newContext({ locale: "en-US" });
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  async function open(ctx = context): Promise<Watched> {
    const page = await ctx.newPage();
    const w: Watched = { page, errors: [], dialogs: [], answer: () => null };
    page.on("console", (m) => {
      // 400 and 403 are how the server asks for the login steps.
      if (m.type() === "error" && !/status of 40[03]/.test(m.text())) w.errors.push(m.text());
    });
    page.on("pageerror", (e) => w.errors.push(String(e)));
    page.on("dialog", (d: Dialog) => {
      w.dialogs.push({ type: d.type(), message: d.message() });
      if (d.type() === "prompt") {
        const a = w.answer(d.message());
        void (a === null ? d.dismiss() : d.accept(a));
      } else void d.accept();
    });
    await page.goto(url() + "/");
    return w;
  }

  const row = (page: Page, name: string) => page.locator("#history tr.row", { hasText: name });

  async function upload(w: Watched, file: string | { name: string; buffer: Buffer }, name: string, version: string) {
    // Every width the two bars take, to see both reach 100 although the dialog closes then.
    await w.page.evaluate(() => {
      const seen: string[][] = [[], []];
      (window as unknown as { $bars: string[][] }).$bars = seen;
      new MutationObserver((list) => {
        for (const m of list) {
          const t = m.target as HTMLElement;
          if (t.dataset.bar && t.dataset.percent) seen[Number(t.dataset.bar)].push(t.dataset.percent);
        }
      }).observe(document.body, { attributes: true, subtree: true, attributeFilter: ["data-percent"] });
    });
    const input = w.page.locator("#dmfile");
    if (typeof file === "string") await input.setInputFiles(file);
    else await input.setInputFiles({ name: file.name, mimeType: "application/octet-stream", buffer: file.buffer });
    // The form offers the file's own name and version; the test's replace them.
    await w.page.locator(".uploadform .upmessage:not(.pending)").waitFor();
    await w.page.fill("#upname", name);
    await w.page.fill("#upversion", version);
    await w.page.click(".uploadform .upsend");
  }

  async function modelLoaded(page: Page) {
    await page.waitForFunction(
      () => {
        // The chain sets the current model and the loading flag together, and clears the flag at the end.
        const w = window as unknown as { $page?: { state: { currentModel: number; loading: boolean } } };
        return !!w.$page && w.$page.state.currentModel !== 0 && !w.$page.state.loading;
      },
      undefined,
      { timeout: 60000 },
    );
  }

  test("the first visitor enters the setup code and the system password, then registers", async () => {
    const { page, errors } = await open();
    await page.locator("#sharediv").waitFor({ state: "visible" });
    assert.equal(await page.locator("#infotitle").textContent(), "System setup: set the access password of this system (everyone else enters it on their first visit)");
    assert.equal(await page.locator("#passwd").getAttribute("type"), "password");
    assert.equal(await page.locator("#codetitle").textContent(), "Setup code:");
    assert.match((await page.locator("#codehint").textContent()) ?? "", /conf\/setup-code/);
    await page.click("#go");
    assert.equal(await page.locator("#codemsg").textContent(), "This field must not be empty.");
    // The code as the server printed it, read off its output.
    const printed = /^setup code: (\S+) /m.exec(server!.output())?.[1];
    assert.ok(printed, server!.output());
    assert.equal(printed, setupCode(server!.dir));
    // A wrong code is refused with a message, and the typed password stays.
    await page.fill("#setupcode", "WRONG-CODE");
    await page.fill("#passwd", "s3cret");
    await page.click("#go");
    await page.locator("#codemsg", { hasText: "Wrong setup code" }).waitFor();
    assert.equal(await page.locator("#passwd").inputValue(), "s3cret");
    assert.equal(await page.locator("#coderow").isVisible(), true);
    await page.fill("#setupcode", printed.toLowerCase());
    await page.click("#go");
    await page.locator("#infotitle", { hasText: "Please enter your name" }).waitFor();
    assert.equal(await page.locator("#passwd").getAttribute("type"), "text");
    assert.equal(await page.locator("#coderow").isVisible(), false);
    await page.fill("#passwd", "Ann Lee");
    await page.press("#passwd", "Enter");
    await page.locator("#passtitle", { hasText: "Email:" }).waitFor();
    assert.equal(await page.locator("#go").textContent(), "Enter");
    await page.fill("#passwd", "ann@example.com");
    await Promise.all([page.waitForEvent("load"), page.click("#go")]);
    await page.locator("#history table").waitFor();
    assert.equal(await page.locator("#sharediv").isVisible(), false);
    const names = (await context.cookies()).map((c) => c.name).sort();
    assert.deepEqual(names, ["userid", "userkey"]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("a file of another type is refused before anything is sent", async () => {
    const w = await open();
    const sent: string[] = [];
    w.page.on("request", (r) => void (r.url().includes("/upload") && sent.push(r.url())));
    await w.page.locator("#history table").waitFor();
    await w.page.locator("#dmfile").setInputFiles({ name: "model.xml", mimeType: "text/xml", buffer: Buffer.from("<x/>") });
    const message = w.page.locator(".uploadform .upmessage", { hasText: "only support *.ldm, *.pdm generated by powerdesigner" });
    await message.waitFor();
    await w.page.click(".uploadform .upsend");
    await w.page.click(".uploadform .upcancel");
    assert.deepEqual(sent, []);
    await w.page.close();
  });

  test("an uploaded model shows both bars at 100, opens and decodes", async () => {
    const w = await open();
    await w.page.locator("#history table").waitFor();
    await upload(w, MODEL, "Corpus model", "1.0");
    await modelLoaded(w.page);
    const bars = await w.page.evaluate(() => (window as unknown as { $bars: string[][] }).$bars);
    assert.ok(bars[0].includes("100"), `upload bar: ${bars[0]}`);
    assert.ok(bars[1].includes("100"), `conversion bar: ${bars[1]}`);
    assert.equal(await w.page.title(), "Corpus model---Vantorel");
    assert.equal(await w.page.locator("#topc .menuitem2").textContent(), "Close");
    assert.ok(await w.page.locator("#leftc").isVisible());
    assert.ok(await w.page.locator("#rightc").isVisible());
    assert.equal(await w.page.locator("#index").isVisible(), false);
    const got = await w.page.evaluate(() => {
      const m = (window as unknown as { $model: { store: { objects: Map<number, { kind: string; code?: string }> }; decoder: { errors: string[] } } }).$model;
      const tables = [...m.store.objects.values()].filter((o) => o.kind === "table").map((o) => o.code ?? "");
      return { tables: tables.sort(), errors: m.decoder.errors };
    });
    const xml = readFileSync(MODEL, "utf8");
    const codes = [...xml.matchAll(/<o:Table Id="[^"]*">[\s\S]*?<a:Code>([^<]*)<\/a:Code>/g)].map((m) => m[1]).sort();
    assert.deepEqual(got.tables, codes);
    assert.deepEqual(got.errors, []);
    assert.deepEqual(w.errors, []);
    await w.page.close();
  });

  test("names and a character outside the BMP arrive whole and escaped", async () => {
    const w = await open();
    await w.page.locator("#history table").waitFor();
    await upload(w, TINY, "Tiny <i>model</i>", "v1");
    await modelLoaded(w.page);
    const t = await w.page.evaluate(() => {
      const m = (window as unknown as { $model: { store: { objects: Map<number, { kind: string; name: string; columns: { code: string }[] }> } } }).$model;
      const table = [...m.store.objects.values()].find((o) => o.kind === "table")!;
      return { name: table.name, columns: table.columns.map((c) => c.code) };
    });
    assert.deepEqual(t, { name: "Customer &lt;b&gt;𝄞", columns: ["ID", "FULL_NAME"] });
    assert.deepEqual(w.errors, []);
    await w.page.close();
  });

  test("in the model view: Alt+L relabels the top bar; Back from its first view and Close return to the list", async () => {
    const w = await open();
    await row(w.page, "Tiny <i>model</i>").locator("td").nth(1).click();
    await modelLoaded(w.page);
    const close = w.page.locator("#topc .menuitem2");
    await w.page.keyboard.press("Alt+KeyL");
    await w.page.locator("#topc .menuitem2", { hasText: "关闭" }).waitFor();
    await w.page.keyboard.press("Alt+KeyL");
    await w.page.locator("#topc .menuitem2", { hasText: "Close" }).waitFor();
    // The model has no diagram: its first view is the model alone.
    await w.page.goBack();
    await row(w.page, "Tiny <i>model</i>").waitFor();
    assert.equal(new URL(w.page.url()).hash, "");
    await w.page.goForward();
    await modelLoaded(w.page);
    assert.ok(await close.isVisible());
    await Promise.all([w.page.waitForEvent("load"), close.click()]);
    await row(w.page, "Tiny <i>model</i>").waitFor();
    assert.equal(new URL(w.page.url()).hash, "");
    assert.deepEqual(w.dialogs, []); // no leave question on Close
    assert.deepEqual(w.errors, []);
    await w.page.close();
  });

  test("the model list shows states and the actions each state allows", async () => {
    const w = await open();
    await w.page.locator("#history table").waitFor();
    await upload(w, { name: "broken.pdm", buffer: Buffer.from('<?xml version="1.0"?><Model><o:RootObject Id="o1"><c:Children><o:Model Id="o2">') }, "Broken", "0.1");
    await w.page.locator("#msgbox").waitFor({ timeout: 30000 });
    assert.match((await w.page.locator("#msgbox .msgtext").textContent()) ?? "", /broken\.pdm/);
    await w.page.close();

    const v = await open();
    const good = row(v.page, "Corpus model");
    await good.waitFor();
    const cells = await good.locator("td").allTextContents();
    assert.deepEqual([...cells.slice(0, 4), ...cells.slice(5)], ["1", "Corpus model", "1.0", "Ann Lee", "Ready", "Delete\u00a0\u00a0Update\u00a0\u00a0History"]);
    assert.match(cells[4], /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
    const tiny = row(v.page, "Tiny <i>model</i>");
    assert.equal(await tiny.locator("td").nth(1).textContent(), "Tiny <i>model</i>");
    const bad = row(v.page, "Broken");
    assert.equal(await bad.locator("td").nth(5).textContent(), "Conversion failed");
    assert.equal(await bad.locator("td.act").textContent(), "Delete\u00a0\u00a0History");
    await bad.locator("td").nth(1).click();
    await v.page.locator("#msgbox .msgtext", { hasText: "could not be converted" }).waitFor();
    assert.deepEqual(v.dialogs, []);
    await v.page.close();
  });

  test("history lists the versions with a working download link; Alt+L switches its labels", async () => {
    const w = await open();
    await row(w.page, "Corpus model").locator("td.act span", { hasText: "History" }).click();
    const dialog = w.page.locator(".dialog");
    await dialog.locator("table.hist tr").nth(1).waitFor();
    const cells = await dialog.locator("table.hist tr").nth(1).locator("td").allTextContents();
    assert.deepEqual(cells.slice(0, 5), ["1", "Ann Lee", "1.0", MODEL.split("/").pop(), "Converted"]);
    const href = await dialog.locator("table.hist a").first().getAttribute("href");
    assert.equal(await dialog.locator("table.hist a").first().getAttribute("target"), "_blank");
    const download = await context.request.get(url() + href);
    assert.equal(download.status(), 200);
    assert.ok((await download.body()).equals(readFileSync(MODEL)));

    const head = dialog.locator("table.hist th").first();
    assert.equal(await head.textContent(), "No");
    await w.page.keyboard.press("Alt+KeyL");
    await w.page.locator(".dialog table.hist th", { hasText: "序号" }).waitFor();
    assert.equal(await w.page.locator(".dtitle").textContent(), "历史");
    assert.equal(await dialog.locator("table.hist tr").nth(1).locator("td").nth(4).textContent(), "处理成功");
    await w.page.keyboard.press("Alt+KeyL");
    await w.page.locator(".dialog table.hist th", { hasText: "No" }).waitFor();
    await w.page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    assert.deepEqual(w.errors, []);
    await w.page.close();
  });

  test("the model script loaded a second time makes no second model view", async () => {
    const w = await open();
    await w.page.waitForFunction(() => !!(window as unknown as TestWindow).$model);
    await w.page.evaluate(() => {
      const t = window as unknown as TestWindow & { $first?: unknown };
      t.$first = t.$model;
    });
    await w.page.addScriptTag({ url: "dm.js" });
    await w.page.waitForTimeout(300);
    assert.equal(await w.page.evaluate(() => {
      const t = window as unknown as TestWindow & { $first?: unknown };
      return t.$first === t.$model;
    }), true);
    assert.deepEqual(w.errors, []);
    await w.page.close();
  });

  test("deletion asks for the shown number; a wrong one deletes nothing", async () => {
    const w = await open();
    await row(w.page, "Broken").waitFor();
    w.answer = () => "not the number";
    await row(w.page, "Broken").locator("td.act span", { hasText: "Delete" }).click();
    await w.page.waitForTimeout(300);
    assert.equal(w.dialogs.at(-1)?.message, "The number did not match; nothing was deleted");
    assert.equal(await row(w.page, "Broken").count(), 1);

    w.answer = (m) => /Type the number (\d+) to confirm/.exec(m)?.[1] ?? null;
    await row(w.page, "Broken").locator("td.act span", { hasText: "Delete" }).click();
    await row(w.page, "Broken").waitFor({ state: "detached" });
    assert.match(w.dialogs.at(-1)!.message, /^This cannot be undone\. Type the number \d+ to confirm$/);
    assert.equal(await row(w.page, "Corpus model").count(), 1);
    await w.page.close();
  });

  test("a browser without cookies gets the login panel at step 1", async () => {
    const other = await browser.newContext({ locale: "zh-CN" });
    try {
      const w = await open(other);
      await w.page.locator("#sharediv").waitFor({ state: "visible" });
      assert.equal(await w.page.locator("#infotitle").textContent(), "第一次访问本系统，请输入本系统的访问密码(请向系统设置员咨询访问密码)");
      assert.equal(await w.page.locator("#passtitle").textContent(), "输入密码:");
      await w.page.fill("#passwd", "wrong");
      await w.page.click("#go");
      // The panel ignores clicks while a request is out; wait for the refusal.
      await w.page.locator("#passmsg", { hasText: "密码不正确" }).waitFor();
      assert.equal(await w.page.locator("#passtitle").textContent(), "输入密码:"); // still step 1
      await w.page.fill("#passwd", "s3cret");
      await w.page.click("#go");
      await w.page.locator("#infotitle", { hasText: "请设置您的姓名" }).waitFor();
    } finally {
      await other.close();
    }
  });
});
