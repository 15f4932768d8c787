// The diagram view in chromium against the real server with corpus
// models: every diagram opens, symbols are drawn where their rectangles
// say, and the mouse, the wheel, the scroll bars and the thumbnail move
// the view as they should. A few screenshots are kept for a person to see.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readdirSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { after, before, describe, test } from "node:test";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { jumpTarget, originOfBar, scrollTarget } from "../src/diagram/scroll";
import { hex, pixel, showAndWait, symbolsInView, viewInfo, waitDrawn, type ViewInfo } from "./diagram-page";
import { chromiumPath, launch } from "./helpers/browser";
import { notReady, serverBinary, startServer, type Running } from "./helpers/server";
import { events, openModel, recordEvents, register, uploadModel } from "./helpers/session";
import type { TestWindow } from "./helpers/pagewindow";

const WEB = process.env.VANTOREL_WEB_DIR ?? ".";
const CORPUS = process.env.VANTOREL_CORPUS_DIR ?? join(WEB, "../../shared/corpus");
/** Screenshots of real diagrams; the folder ignores itself in git. */
const SHOTS = process.env.VANTOREL_SHOTS ?? join(WEB, "e2e/artifacts/diagram");
const MODELS = existsSync(CORPUS) ? readdirSync(CORPUS).filter((f) => /\.(ldm|pdm)$/i.test(f)).sort() : [];
const BIG = "08-v12-1-344-tables-2mb.pdm";
const THREE = "13-v12-5-two-packages-3-diagrams-cjk.pdm";
const LOGICAL = "17-ldm-inheritance-domains.ldm";
const SHOT_MODELS = [LOGICAL, "20-pg-views-procedures-triggers-sequences-cjk.pdm", "15-zheng-rectangles-texts-cjk.pdm", BIG];

let skip: string | false = false;
let server: Running | undefined;
const bin = serverBinary();
const chrome = chromiumPath();
if (![BIG, THREE, LOGICAL].every((f) => MODELS.includes(f))) skip = `no corpus at ${CORPUS}`;
else if (!bin) skip = "no server binary: build it or set VANTOREL_BIN";
else if (!chrome) skip = "no chromium: install Debian's chromium or set VANTOREL_CHROMIUM";
else {
  server = await startServer(bin);
  const why = await notReady(server.url);
  if (why) {
    skip = why;
    await server.stop();
    server = undefined;
  }
}
if (skip) console.log(`# diagram view tests skipped: ${skip}`);

function shotsDir(): string {
  mkdirSync(SHOTS, { recursive: true });
  writeFileSync(join(SHOTS, ".gitignore"), "*\n");
  return SHOTS;
}

/** Page coordinates of a diagram point. */
const at = (v: ViewInfo, x: number, y: number) => ({ x: v.left + x - v.ox, y: v.top + y - v.oy });

/** Waits for the details dialog the event opened, then closes it; a busy machine may open it late. */
async function closeDialog(page: Page): Promise<void> {
  await page.locator(".dialog").first().waitFor();
  await page.keyboard.press("Escape");
  await page.locator(".dialog").first().waitFor({ state: "detached" });
}

async function settle(page: Page): Promise<ViewInfo> {
  await page.waitForFunction(() => !(window as unknown as TestWindow).$model.diagrams.shown!.redraw);
  return viewInfo(page);
}

describe("diagram view", { skip }, () => {
  let browser: Browser;
  let context: BrowserContext;
  const url = () => server!.url;
  /** Opens a model; waits for its default diagram unless told otherwise (a model may have none). */
  const open = async (file: string, drawn = true) => {
    const w = await openModel(context, url(), basename(file));
    if (drawn) await waitDrawn(w.page);
    return w;
  };

  before(async () => {
    browser = await launch(chrome!);
    context = await browser.newContext({ locale: "en-US", viewport: { width: 1400, height: 900 } });
    await register(context, url(), server!.dir);
    for (const f of MODELS) await uploadModel(context, url(), join(CORPUS, f), f);
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  test("every diagram of every model opens and draws its symbols where their rectangles are", async () => {
    let probed = 0;
    for (const file of MODELS) {
      const w = await open(file, false);
      const { diagrams } = await viewInfo(w.page);
      for (const id of diagrams) {
        const v = await showAndWait(w.page, id);
        assert.equal(v.shown, id, `${file}: diagram ${id} shown`);
        for (const s of (await symbolsInView(w.page)).slice(0, 4)) {
          // The outline's colour on the left edge, nothing of the symbol just outside it.
          const edge = await pixel(w.page, 1, s.x, s.y + Math.floor(s.h / 2));
          assert.equal(hex(edge), s.line, `${file} diagram ${id} symbol ${s.id}: border at (${s.x}, ${s.y})`);
          assert.equal(edge[3], 255);
          assert.equal((await pixel(w.page, 1, s.x - 3, s.y + Math.floor(s.h / 2)))[3], 0, `${file} symbol ${s.id}: left of it`);
          assert.equal((await pixel(w.page, 1, s.x + s.w + 3, s.y + 2))[3], 0, `${file} symbol ${s.id}: right of it`);
          assert.equal(hex(await pixel(w.page, 1, s.x + s.w, s.y + Math.floor(s.h / 2))), s.line, `${file} symbol ${s.id}: right edge`);
          assert.equal(hex(await pixel(w.page, 1, s.x + Math.floor(s.w / 2), s.y + s.h)), s.line, `${file} symbol ${s.id}: bottom edge`);
          probed++;
        }
        if (SHOT_MODELS.includes(file) && id === diagrams[0]) await w.page.screenshot({ path: join(shotsDir(), file.replace(/\.\w+$/, ".png")) });
      }
      assert.deepEqual(w.errors, [], `${file}: console errors`);
      await w.page.close();
    }
    assert.ok(probed > 20, `symbols probed: ${probed}`);
  });

  test("double click opens a symbol's details; clicks select with handles", async () => {
    const { page, errors } = await open(LOGICAL);
    await recordEvents(page, "showent", "showtable");
    const v = await viewInfo(page);
    const s = (await symbolsInView(page)).find((x) => x.objectKind === "entity")!;
    assert.ok(s, "an entity symbol in view");
    const centre = at(v, s.x + s.w / 2, s.y + s.h / 2);
    await page.mouse.click(centre.x, centre.y);
    let now = await settle(page);
    assert.deepEqual(now.selection, [s.id]);
    // A handle at the top-left corner: a 6 by 6 square of rgba(0,0,0,0.7).
    const handle = await pixel(page, 2, s.x, s.y);
    assert.ok(handle[3] >= 170 && handle[3] <= 180 && handle[0] === 0, `handle ${handle}`);
    assert.equal((await pixel(page, 2, s.x + 4, s.y + 4))[3], 0);
    // A click on empty canvas clears the selection and its handles.
    const empty = at(v, v.ox + 3, v.oy + 3);
    const hit = await page.evaluate(([x, y]) => {
      const m = (window as unknown as TestWindow).$model.diagrams;
      return m.shown!.objects.some((o) => o && x >= o.x && x <= o.x + o.w && y >= o.y && y <= o.y + o.h);
    }, [v.ox + 3, v.oy + 3]);
    if (!hit) {
      await page.mouse.click(empty.x, empty.y);
      now = await settle(page);
      assert.deepEqual(now.selection, []);
      assert.equal((await pixel(page, 2, s.x, s.y))[3], 0);
    }
    await page.mouse.dblclick(centre.x, centre.y);
    await page.waitForFunction(() => (window as unknown as TestWindow).$events.length > 0);
    assert.deepEqual(await events(page), [["showent", s.objectId]]);
    // The tree's entity dialog opens on that event.
    await page.locator(".dialog").last().waitFor();
    await page.keyboard.press("Escape");
    assert.deepEqual(errors, []);
  });

  test("wheel, scroll bars, thumbnail and resizing move the view", async () => {
    const { page, errors } = await open(BIG);
    const v = await viewInfo(page);
    const ext = v.extent!;
    const ax = { min: ext.minX, max: ext.maxX, view: v.width };
    const ay = { min: ext.minY, max: ext.maxY, view: v.height };
    const mid = { x: v.left + 300, y: v.top + 300 };
    await page.mouse.move(mid.x, mid.y);
    await page.mouse.wheel(0, 100);
    await page.waitForFunction((oy) => (window as unknown as TestWindow).$model.diagrams.oy !== oy, v.oy);
    let now = await settle(page);
    assert.deepEqual([now.ox, now.oy], [v.ox, scrollTarget(v.oy, 100, ay)]);
    // A horizontal step of the same size moves as far.
    await page.mouse.wheel(100, 0);
    await page.waitForFunction((ox) => (window as unknown as TestWindow).$model.diagrams.ox !== ox, now.ox);
    const after = await settle(page);
    assert.deepEqual([after.ox - now.ox, after.oy], [100, now.oy]);
    // The vertical scroll bar followed: its position is origin minus the lower bound.
    const bar = await page.evaluate(() => (window as unknown as TestWindow).$model.diagrams.vbar.scrollTop);
    assert.ok(Math.abs(bar - (after.oy - (ay.min - ay.view + 20))) <= 1, `bar ${bar}`);
    // Moving the horizontal bar moves the origin.
    await page.evaluate(() => ((window as unknown as TestWindow).$model.diagrams.hbar.scrollLeft = 250));
    await page.waitForFunction((ox) => (window as unknown as TestWindow).$model.diagrams.ox !== ox, after.ox);
    now = await settle(page);
    const left = await page.evaluate(() => (window as unknown as TestWindow).$model.diagrams.hbar.scrollLeft);
    assert.equal(now.ox, Math.round(originOfBar(left, ax)));
    // A click on the thumbnail jumps there.
    assert.ok(now.thumb, "a thumbnail");
    const box = await page.locator(".dgthumb canvas").boundingBox();
    const px = Math.round(now.thumb!.width * 0.8);
    const py = Math.round(now.thumb!.height * 0.7);
    await page.mouse.click(box!.x + px, box!.y + py);
    await page.waitForFunction((ox) => (window as unknown as TestWindow).$model.diagrams.ox !== ox, now.ox);
    now = await settle(page);
    assert.deepEqual([now.ox, now.oy], [Math.round(jumpTarget(px, now.thumb!.width, ax)), Math.round(jumpTarget(py, now.thumb!.height, ay))]);
    const frame = await page.locator(".dgframe").evaluate((f: HTMLElement) => [parseFloat(f.style.left), parseFloat(f.style.top)]);
    assert.ok(Math.abs(frame[0] - (now.ox - ext.minX) * now.thumb!.scale) < 0.01);
    assert.ok(Math.abs(frame[1] - (now.oy - ext.minY) * now.thumb!.scale) < 0.01);
    // A smaller window: half a second later the canvases take the new size.
    await page.setViewportSize({ width: 1000, height: 700 });
    await page.waitForFunction((wd) => (window as unknown as TestWindow).$model.diagrams.width < wd, now.width, { timeout: 5000 });
    now = await settle(page);
    assert.equal(now.width, 1000 - 202 - 20 + 20);
    assert.equal(now.height, 700 - 35 - 20 + 20);
    await page.setViewportSize({ width: 1400, height: 900 });
    assert.deepEqual(errors, []);
  });

  test("switching diagrams keeps each one's origin; a symbol link centres the symbol", async () => {
    const { page, errors } = await open(THREE);
    const { diagrams } = await viewInfo(page);
    const withSymbols = await page.evaluate(
      (ids) => ids.filter((id) => (window as unknown as TestWindow).$model.diagrams.constructor && (window as unknown as TestWindow).$model.diagrams.contentOf(id)!.objects.length > 1),
      diagrams,
    );
    assert.ok(withSymbols.length >= 2, "two diagrams with symbols");
    const [a, b] = withSymbols;
    await showAndWait(page, a);
    await page.evaluate(() => (window as unknown as TestWindow).$model.diagrams.scrollBy(-37, -23));
    let v = await settle(page);
    const scrolled = [v.ox, v.oy];
    await showAndWait(page, b);
    v = await showAndWait(page, a);
    assert.deepEqual([v.ox, v.oy], scrolled);
    // Through "sdgmt", as the lists and the search lead to a symbol.
    const sym = await page.evaluate((id) => {
      const s = (window as unknown as TestWindow).$model.diagrams.contentOf(id)!.objects.find((s) => s !== undefined)!;
      return { id: s.id, x: s.x, y: s.y, w: s.w, h: s.h };
    }, a);
    await page.evaluate(([d, s]) => (window as unknown as TestWindow).$page.bus.post("sdgmt", d, s), [a, sym.id]);
    await page.waitForFunction((s) => (window as unknown as TestWindow).$model.diagrams.shown!.selection[0]?.id === s, sym.id);
    v = await settle(page);
    assert.deepEqual([v.ox, v.oy], [Math.round(sym.x - Math.max((v.width - sym.w) / 2, 0)), Math.round(sym.y - Math.max((v.height - sym.h) / 2, 0))]);
    assert.deepEqual(v.selection, [sym.id]);
    const bars = await page.evaluate(() => {
      const d = (window as unknown as TestWindow).$model.diagrams;
      return [d.hbar.scrollLeft, d.vbar.scrollTop];
    });
    const e = v.extent!;
    assert.ok(Math.abs(bars[0] - Math.max(0, v.ox - (e.minX - v.width + 20))) <= 1, `bar ${bars[0]}`);
    assert.ok(Math.abs(bars[1] - Math.max(0, v.oy - (e.minY - v.height + 20))) <= 1, `bar ${bars[1]}`);
    assert.deepEqual(errors, []);
  });

  test("on an iPhone: a tap selects, a tap on the selection and a two-finger tap open details, a drag scrolls", async () => {
    const phone = await browser.newContext({
      locale: "en-US",
      viewport: { width: 1400, height: 900 },
      hasTouch: true,
      userAgent: "Mozilla/5.0 (iPhone; CPU iPhone OS 16_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/16.0 Mobile/15E148 Safari/604.1",
    });
    try {
      // The same user, on another device.
      await phone.addCookies(await context.cookies());
      const w = await openModel(phone, url(), LOGICAL);
      const page = w.page;
      await waitDrawn(page);
      await recordEvents(page, "showent");
      const cdp = await phone.newCDPSession(page);
      const touch = async (type: "touchStart" | "touchMove" | "touchEnd", points: { x: number; y: number }[]) =>
        cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i })) });
      const tap = async (...points: { x: number; y: number }[]) => {
        await touch("touchStart", points);
        await touch("touchEnd", []);
      };
      let v = await viewInfo(page);
      const s = (await symbolsInView(page)).find((x) => x.objectKind === "entity")!;
      const c = at(v, s.x + s.w / 2, s.y + s.h / 2);
      await tap(c);
      await page.waitForFunction((id) => (window as unknown as TestWindow).$model.diagrams.shown!.selection[0]?.id === id, s.id);
      await tap(c);
      await page.waitForFunction(() => (window as unknown as TestWindow).$events.length === 1);
      await closeDialog(page);
      // Two fingers on the symbol.
      await tap(c, { x: c.x + 5, y: c.y + 5 });
      await page.waitForFunction(() => (window as unknown as TestWindow).$events.length === 2);
      assert.deepEqual(await events(page), [
        ["showent", s.objectId],
        ["showent", s.objectId],
      ]);
      // The dialog must be gone, or the drag below lands on it.
      await closeDialog(page);
      // One finger moving 30 up and 20 left: the content follows, the origin moves the other way.
      v = await viewInfo(page);
      const from = at(v, v.ox + 50, v.oy + 300);
      await touch("touchStart", [from]);
      await touch("touchMove", [{ x: from.x - 20, y: from.y - 30 }]);
      await touch("touchEnd", []);
      await page.waitForFunction(([ox, oy]) => (window as unknown as TestWindow).$model.diagrams.ox !== ox || (window as unknown as TestWindow).$model.diagrams.oy !== oy, [v.ox, v.oy]);
      const after = await settle(page);
      const e = after.extent!;
      assert.deepEqual(
        [after.ox, after.oy],
        [scrollTarget(v.ox, 20, { min: e.minX, max: e.maxX, view: v.width }), scrollTarget(v.oy, 30, { min: e.minY, max: e.maxY, view: v.height })],
      );
      // After a move the lifted finger is no tap: the selection stays.
      assert.deepEqual(after.selection, [s.id]);
      assert.deepEqual(w.errors, []);
    } finally {
      await phone.close();
    }
  });
});
