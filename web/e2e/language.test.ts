// The page's language on every screen (login, list, model view): taken from
// the browser's languages, switched by the visible control and Alt+L, and
// remembered; the login panel's messages next to its fields; a lost
// registration; logout; and a first visit without console errors.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { launch } from "./helpers/browser";
import { serverOrSkip } from "./helpers/server";
import { modelLoaded, PASSWORD, register, uploadModel } from "./helpers/session";

const WEB = process.env.VANTOREL_WEB_DIR ?? ".";
const TINY = join(WEB, "e2e/fixtures/tiny.pdm");

const { server, chrome, skip } = await serverOrSkip();
if (skip) console.log(`# language tests skipped: ${skip}`);

type Lang = "en" | "zh";
const CJK = /[\u3400-\u9fff\uff00-\uffef\u3000-\u303f]/;

/** A few known labels of each screen, by language. */
const LABELS: { [screen: string]: { [l in Lang]: { [selector: string]: string } } } = {
  login: {
    en: {
      "#infotitle": "First visit: enter the access password of this system (ask whoever set up the system for it)",
      "#passtitle": "Password:",
      "#go": "Next",
      "#langswitch": "中文",
    },
    zh: {
      "#infotitle": "第一次访问本系统，请输入本系统的访问密码(请向系统设置员咨询访问密码)",
      "#passtitle": "输入密码:",
      "#go": "下一步",
      "#langswitch": "English",
    },
  },
  list: {
    en: { "#open": "Open new", "#logout": "Log out", "[data-label=altl]": "Alt+L changes the language", "#langswitch": "中文" },
    zh: { "#open": "打开新模型", "#logout": "退出登录", "[data-label=altl]": "Alt+L 切换语言", "#langswitch": "English" },
  },
  model: {
    en: { "#topc .menuitem2": "Close", "#topc .menuitem3": "History", "#langswitch": "中文" },
    zh: { "#topc .menuitem2": "关闭", "#topc .menuitem3": "历史", "#langswitch": "English" },
  },
};
const WRONG_PASSWORD = {
  en: "Wrong password. Ask whoever set up this system for the access password.",
  zh: "密码不正确，请向系统设置员咨询访问密码。",
};
const BAD_EMAIL = { en: "Enter an e-mail address such as name@example.com.", zh: "请输入有效的邮箱地址，例如 name@example.com。" };
const EMPTY = { en: "This field must not be empty.", zh: "输入不能为空!" };

async function shownLabels(page: Page, screen: string, lang: Lang): Promise<void> {
  // The switch relabels on an event posted after the click: wait for it.
  for (const [selector, text] of Object.entries(LABELS[screen][lang])) {
    const seen = await page
      .waitForFunction(([s, t]) => document.querySelector(s)?.textContent?.trim() === t, [selector, text], { timeout: 5000 })
      .then(() => text, async () => (await page.locator(selector).first().textContent())?.trim());
    assert.equal(seen, text, `${screen} ${lang} ${selector}`);
  }
  assert.equal(await page.evaluate(() => document.documentElement.lang), lang === "zh" ? "zh-CN" : "en");
  // None of the other language's labels of this screen is shown.
  const other = LABELS[screen][lang === "en" ? "zh" : "en"];
  const shown = await page.evaluate(() => document.body.innerText);
  for (const [selector, text] of Object.entries(other)) if (selector !== "#langswitch") assert.ok(!shown.includes(text), `${screen} ${lang}: ${text}`);
}

/** The visible text of the selector, without the language switch, has no Chinese character. */
async function noChinese(page: Page, selector: string): Promise<void> {
  const text = await page.evaluate((s) => {
    const root = document.querySelector<HTMLElement>(s)!;
    return root.innerText.replace(document.getElementById("langswitch")?.innerText ?? "\u0000", "");
  }, selector);
  assert.ok(!CJK.test(text), `Chinese in the English page: ${JSON.stringify(text.match(CJK)?.input?.slice(0, 200))}`);
}

describe("language, login feedback and a quiet first visit", { skip }, () => {
  let browser: Browser;
  let registered: BrowserContext;
  const url = () => server!.url;

  before(async () => {
    browser = await launch(chrome!);
    registered = await browser.newContext({ locale: "en-US", viewport: { width: 1400, height: 900 } });
    await register(registered, url(), server!.dir);
    await uploadModel(registered, url(), TINY, "Tiny");
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  async function visit(locale: string, context?: BrowserContext): Promise<{ page: Page; errors: string[] }> {
    const ctx = context ?? (await browser.newContext({ locale }));
    const page = await ctx.newPage();
    const errors: string[] = [];
    page.on("console", (m) => {
      // 403 is how the server asks a new browser for the password.
      if (m.type() === "error" && !/status of 403/.test(m.text())) errors.push(m.text());
    });
    page.on("pageerror", (e) => errors.push(String(e)));
    page.on("response", (r) => {
      if (r.status() >= 400 && !(r.status() === 403 && new URL(r.url()).pathname === "/g")) errors.push(`${r.status()} ${r.url()}`);
    });
    await page.goto(url() + "/");
    return { page, errors };
  }

  test("the login screen follows the browser's languages, the switch and Alt+L, and remembers the choice", async () => {
    const cases: { locale: string; lang: Lang }[] = [
      { locale: "en-US", lang: "en" },
      { locale: "zh-CN", lang: "zh" },
      { locale: "zh-TW", lang: "zh" },
      { locale: "de-DE", lang: "en" },
    ];
    for (const c of cases) {
      const { page, errors } = await visit(c.locale);
      await page.locator("#sharediv").waitFor({ state: "visible" });
      await shownLabels(page, "login", c.lang);
      if (c.lang === "en") await noChinese(page, "#index");
      const other: Lang = c.lang === "en" ? "zh" : "en";
      await page.click("#langswitch");
      await shownLabels(page, "login", other);
      // The choice wins over the browser's languages on the next visit.
      await page.reload();
      await page.locator("#sharediv").waitFor({ state: "visible" });
      await shownLabels(page, "login", other);
      await page.locator("#passwd").focus();
      await page.keyboard.press("Alt+KeyL");
      await shownLabels(page, "login", c.lang);
      assert.deepEqual(errors, [], c.locale);
      await page.context().close();
    }
  });

  test("wrong, empty and malformed fields get a message next to them; the right ones register", async () => {
    for (const lang of ["en", "zh"] as const) {
      const { page } = await visit(lang === "en" ? "en-GB" : "zh-Hans-CN");
      await page.locator("#sharediv").waitFor({ state: "visible" });
      await page.click("#go");
      assert.equal(await page.locator("#passmsg").textContent(), EMPTY[lang]);
      await page.fill("#passwd", "wrong");
      await page.click("#go");
      await page.locator("#passmsg", { hasText: WRONG_PASSWORD[lang] }).waitFor();
      assert.equal(await page.locator("#passwd").inputValue(), "wrong", "the typed password stays");
      assert.equal(await page.locator("#go").isEnabled(), true);
      // Typing again takes the message away; the message follows a switch of language.
      await page.fill("#passwd", PASSWORD);
      assert.equal(await page.locator("#passmsg").textContent(), "");
      // A pending request shows on the disabled button.
      await page.route(
        "**/s",
        async (route) => {
          await new Promise((r) => setTimeout(r, 400));
          await route.continue();
        },
        { times: 1 },
      );
      await page.click("#go");
      assert.equal(await page.locator("#go").isDisabled(), true);
      assert.equal(await page.locator("#go").textContent(), lang === "en" ? "Please wait..." : "请求中...");
      await page.locator("#passtitle", { hasText: lang === "en" ? "Name:" : "输入姓名:" }).waitFor();
      await page.fill("#passwd", "   ");
      await page.click("#go");
      assert.equal(await page.locator("#passmsg").textContent(), EMPTY[lang], "a name of blanks");
      await page.fill("#passwd", "Reader " + lang);
      await page.press("#passwd", "Enter");
      await page.locator("#passtitle", { hasText: "Email:" }).waitFor();
      for (const bad of ["reader", "reader@host", "a b@host.org"]) {
        await page.fill("#passwd", bad);
        await page.click("#go");
        assert.equal(await page.locator("#passmsg").textContent(), BAD_EMAIL[lang], bad);
      }
      await page.click("#langswitch");
      await page.locator("#passmsg", { hasText: BAD_EMAIL[lang === "en" ? "zh" : "en"] }).waitFor();
      await page.click("#langswitch");
      await page.locator("#passmsg", { hasText: BAD_EMAIL[lang] }).waitFor();
      await page.fill("#passwd", "reader@example.org");
      await Promise.all([page.waitForEvent("load"), page.click("#go")]);
      await page.locator("#history table").waitFor();
      await page.context().close();
    }
  });

  test("the list and the model view are in one language, switched at once", async () => {
    const page = await registered.newPage();
    await page.goto(url() + "/");
    await page.locator("#history table").waitFor();
    await page.evaluate(() => localStorage.removeItem("lang"));
    await page.reload();
    await page.locator("#history table").waitFor();
    await shownLabels(page, "list", "en");
    await page.click("#langswitch");
    await shownLabels(page, "list", "zh");
    await page.click("#langswitch");
    await page.locator("#history tr.row", { hasText: "Tiny" }).locator("td").nth(1).click();
    await modelLoaded(page);
    await shownLabels(page, "model", "en");
    await noChinese(page, "#topc");
    await noChinese(page, "#leftc");
    await page.click("#langswitch");
    await shownLabels(page, "model", "zh");
    assert.match((await page.locator("#leftc").innerText()) ?? "", /表格/);
    await page.keyboard.press("Alt+KeyL");
    await shownLabels(page, "model", "en");
    await page.close();
  });

  test("a first visit logs no console error; the favicon is an icon", async () => {
    for (const locale of ["en-US", "zh-CN"]) {
      const { page, errors } = await visit(locale);
      await page.locator("#sharediv").waitFor({ state: "visible" });
      await page.waitForLoadState("networkidle");
      const icon = await page.request.get(url() + "/favicon.ico");
      assert.equal(icon.status(), 200);
      assert.equal(icon.headers()["content-type"], "image/x-icon");
      assert.deepEqual(errors, [], locale);
      await page.context().close();
    }
  });

  test("a browser whose registration the server lost is told so; logout returns to the login screen", async () => {
    const ctx = await browser.newContext({ locale: "en-US" });
    await ctx.addCookies(await registered.cookies());
    const { page, errors } = await visit("en-US", ctx);
    await page.locator("#history table").waitFor();
    // The cookies gone (or no longer known to the server): the password step says why it is shown.
    await ctx.clearCookies();
    await page.reload();
    await page.locator("#sharediv").waitFor({ state: "visible" });
    assert.equal(
      await page.locator("#passmsg").textContent(),
      "The server no longer knows this browser's registration. Enter the system password to register again.",
    );
    await ctx.addCookies(await registered.cookies());
    await page.reload();
    await page.locator("#history table").waitFor();
    await Promise.all([page.waitForEvent("load"), page.click("#logout")]);
    await page.locator("#sharediv").waitFor({ state: "visible" });
    await shownLabels(page, "login", "en");
    assert.equal(await page.locator("#passmsg").textContent(), "", "a logout was meant");
    assert.equal(await page.locator("#logout").isVisible(), false);
    assert.deepEqual((await ctx.cookies()).map((c) => c.name), []);
    assert.deepEqual(errors, []);
    await ctx.close();
  });

  // Last: it leaves this address refused for a while.
  test("an address that keeps guessing is told how long to wait, and a busy server says so, in the page's language", async () => {
    for (const [locale, refused, busy] of [
      ["zh-CN", /^此地址输错系统密码的次数太多，请 \d+ 秒后再试$/, "服务器正忙于校验密码，请几秒钟后再试。"],
      ["en-US", /^Too many wrong system passwords from this address: try again in \d+ s\.$/, "The server is busy checking passwords. Please try again in a few seconds."],
    ] as const) {
      const { page } = await visit(locale);
      await page.locator("#sharediv").waitFor({ state: "visible" });
      await page.route("**/s", (route) => route.fulfill({ status: 503, headers: { "Retry-After": "2" }, body: "" }), { times: 1 });
      await page.fill("#passwd", "busy");
      await page.click("#go");
      await page.locator("#passmsg", { hasText: busy }).waitFor();
      let shown = "";
      for (let i = 0; i < 8 && !refused.test(shown); i++) {
        await page.fill("#passwd", "guess " + i);
        await page.click("#go");
        await page.locator("#go:not(:disabled)").waitFor();
        shown = (await page.locator("#passmsg").textContent()) ?? "";
      }
      assert.match(shown, refused);
      await page.context().close();
    }
  });
});
