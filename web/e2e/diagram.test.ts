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
import { at, hex, pixel, showAndWait, symbolsInView, viewInfo, waitDrawn, zoomTo, type ViewInfo } from "./diagram-page";
import { launch } from "./helpers/browser";
import { serverOrSkip } from "./helpers/server";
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

const { server, chrome, skip } = await serverOrSkip(![BIG, THREE, LOGICAL].every((f) => MODELS.includes(f)) && `no corpus at ${CORPUS}`);
if (skip) console.log(`# diagram view tests skipped: ${skip}`);

function shotsDir(): string {
  mkdirSync(SHOTS, { recursive: true });
  writeFileSync(join(SHOTS, ".gitignore"), "*\n");
  return SHOTS;
}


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
        let v = await showAndWait(w.page, id);
        assert.equal(v.shown, id, `${file}: diagram ${id} shown`);
        // A diagram that does not fit at 100 % opens fitted, never above 100 %.
        const e = v.extent!;
        const fits = e.maxX < e.minX || (e.maxX - e.minX <= v.width - 20 && e.maxY - e.minY <= v.height - 20);
        assert.ok(fits ? v.zoom === 1 : v.zoom < 1, `${file} diagram ${id}: opened at ${v.zoom}`);
        // The drawing itself is probed at 100 %.
        if (v.zoom !== 1) v = await zoomTo(w.page, 1);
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
    // Too big for the view, it opened fitted; scrolling is measured at 100 %.
    const v = await zoomTo(page, 1);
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
    // Centred at the zoom the diagram has (legible there), origin on whole screen pixels.
    const z = v.zoom;
    const snap = (n: number) => Math.round(n * z) / z;
    assert.deepEqual([v.ox, v.oy], [snap(sym.x - Math.max((v.width / z - sym.w) / 2, 0)), snap(sym.y - Math.max((v.height / z - sym.h) / 2, 0))]);
    assert.deepEqual(v.selection, [sym.id]);
    const bars = await page.evaluate(() => {
      const d = (window as unknown as TestWindow).$model.diagrams;
      return [d.hbar.scrollLeft, d.vbar.scrollTop];
    });
    const e = v.extent!;
    assert.ok(Math.abs(bars[0] - Math.max(0, (v.ox - (e.minX - (v.width - 20) / z)) * z)) <= 1, `bar ${bars[0]}`);
    assert.ok(Math.abs(bars[1] - Math.max(0, (v.oy - (e.minY - (v.height - 20) / z)) * z)) <= 1, `bar ${bars[1]}`);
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
      // Two fingers moving apart from 80 to 160 pixels: twice the zoom about the point between them.
      const mid = at(after, after.ox + 300 / after.zoom, after.oy + 250 / after.zoom);
      const d = { x: after.ox + 300 / after.zoom, y: after.oy + 250 / after.zoom };
      await touch("touchStart", [{ x: mid.x - 40, y: mid.y }, { x: mid.x + 40, y: mid.y }]);
      for (const half of [50, 60, 70, 80]) await touch("touchMove", [{ x: mid.x - half, y: mid.y }, { x: mid.x + half, y: mid.y }]);
      await touch("touchEnd", []);
      await page.waitForFunction((z) => (window as unknown as TestWindow).$model.diagrams.zoom !== z, after.zoom);
      const pinched = await settle(page);
      assert.ok(Math.abs(pinched.zoom - 2 * after.zoom) < 0.01, `pinched to ${pinched.zoom}`);
      const back = at(pinched, d.x, d.y);
      assert.ok(Math.abs(back.x - mid.x) <= 1 && Math.abs(back.y - mid.y) <= 1, `the point between the fingers stays: ${JSON.stringify(back)}`);
      assert.deepEqual(pinched.selection, [s.id], "a pinch is no tap");
      assert.deepEqual(w.errors, []);
    } finally {
      await phone.close();
    }
  });

  // --- zoom, fit and drag ---

  /** A symbol of the shown diagram that no other overlaps, seen at 100 % and centred at zoom z. */
  const centreSymbolAt = async (page: Page, z: number) => {
    await zoomTo(page, 1);
    const s = (await symbolsInView(page)).find((x) => x.objectKind === "table" || x.objectKind === "entity")!;
    assert.ok(s, "a lone table or entity symbol");
    await page.evaluate(
      ([sx, sy, zz]) => {
        const v = (window as unknown as TestWindow).$model.diagrams;
        v.setTransform({ ox: sx - (v.width - 20) / 2 / zz, oy: sy - (v.height - 20) / 2 / zz, zoom: zz });
      },
      [s.x + s.w / 2, s.y + s.h / 2, z] as const,
    );
    return { s, v: await settle(page) };
  };

  /** A point of the visible canvas over no symbol, in page coordinates. */
  const emptyPoint = (page: Page) =>
    page.evaluate(() => {
      const v = (window as unknown as TestWindow).$model.diagrams;
      const r = v.container.getBoundingClientRect();
      for (let y = r.top + 60; y < r.bottom - 60; y += 17) {
        for (let x = r.left + 60; x < r.right - 200; x += 17) if (!v.hitAt(x, y)) return { x, y };
      }
      throw new Error("no empty point");
    });

  test("zoom about the pointer or the centre keeps the diagram point under it", async () => {
    const { page, errors } = await open(BIG);
    const cases: { name: string; px: number; py: number; act: (x: number, y: number) => Promise<void> }[] = [
      { name: "Ctrl+wheel up", px: 300, py: 200, act: async () => (await page.keyboard.down("Control"), await page.mouse.wheel(0, -100), await page.keyboard.up("Control")) },
      { name: "Ctrl+wheel down", px: 900, py: 650, act: async () => (await page.keyboard.down("Control"), await page.mouse.wheel(0, 100), await page.keyboard.up("Control")) },
      { name: "⌘+wheel up", px: 123, py: 456, act: async () => (await page.keyboard.down("Meta"), await page.mouse.wheel(0, -60), await page.keyboard.up("Meta")) },
      { name: "key +", px: -1, py: -1, act: () => page.keyboard.press("+") },
      { name: "key -", px: -1, py: -1, act: () => page.keyboard.press("-") },
    ];
    for (const c of cases) {
      const v = await viewInfo(page);
      // The keys zoom about the centre of the visible canvas.
      const sx = c.px >= 0 ? c.px : (v.width - 20) / 2;
      const sy = c.py >= 0 ? c.py : (v.height - 20) / 2;
      const d = { x: v.ox + sx / v.zoom, y: v.oy + sy / v.zoom };
      await page.mouse.move(v.left + sx, v.top + sy);
      await c.act(v.left + sx, v.top + sy);
      await page.waitForFunction((z) => (window as unknown as TestWindow).$model.diagrams.zoom !== z, v.zoom);
      const now = await settle(page);
      const back = at(now, d.x, d.y);
      assert.ok(Math.abs(back.x - (v.left + sx)) <= 1 && Math.abs(back.y - (v.top + sy)) <= 1, `${c.name}: ${JSON.stringify(back)} from ${v.zoom} to ${now.zoom}`);
    }
    assert.deepEqual(errors, []);
  });

  test("0 fits the extent, 1 returns to 100 %, Shift+0 fits the selection", async () => {
    const { page, errors } = await open(BIG);
    await zoomTo(page, 2);
    const inView = (v: ViewInfo, r: { x: number; y: number; w: number; h: number }) => {
      const a = at(v, r.x, r.y);
      const b = at(v, r.x + r.w, r.y + r.h);
      return a.x >= v.left - 0.5 && a.y >= v.top - 0.5 && b.x <= v.left + v.width - 20 + 0.5 && b.y <= v.top + v.height - 20 + 0.5;
    };
    const objects = () =>
      page.evaluate(() => (window as unknown as TestWindow).$model.diagrams.shown!.objects.filter((o) => o !== undefined).map((o) => ({ id: o.id, x: o.x, y: o.y, w: o.w, h: o.h })));
    await page.keyboard.press("0");
    let v = await settle(page);
    const outside = (await objects()).filter((o) => !inView(v, o));
    assert.deepEqual(outside, [], "no symbol outside the fitted view");
    const e = v.extent!;
    const spare = Math.min(v.width - 20 - (e.maxX - e.minX) * v.zoom, v.height - 20 - (e.maxY - e.minY) * v.zoom);
    assert.ok(spare >= 0 && spare <= 2 * 20 + 1, `spare pixels at the tighter axis: ${spare}`);
    await page.keyboard.press("1");
    v = await settle(page);
    assert.equal(v.zoom, 1);
    // One symbol selected, then Shift+0: it fills the view at the tighter axis.
    const s = (await symbolsInView(page))[0];
    await page.mouse.click(at(v, s.x + s.w / 2, s.y + s.h / 2).x, at(v, s.x + s.w / 2, s.y + s.h / 2).y);
    await page.waitForFunction((id) => (window as unknown as TestWindow).$model.diagrams.shown!.selection[0]?.id === id, s.id);
    await page.keyboard.press("Shift+0");
    await page.waitForFunction(() => (window as unknown as TestWindow).$model.diagrams.zoom > 1);
    v = await settle(page);
    assert.ok(inView(v, s), "the selected symbol in view");
    // Its handles stay 6 screen pixels square at this zoom.
    const handle = await pixel(page, 2, s.x, s.y);
    assert.ok(handle[3] >= 170 && handle[3] <= 180, `handle ${handle}`);
    assert.equal((await pixel(page, 2, s.x + 4 / v.zoom, s.y + 4 / v.zoom))[3], 0, "handle size");
    assert.ok(Math.min((v.width - 20) / s.w, (v.height - 20) / s.h) - v.zoom * (1 + 80 / Math.min(s.w, s.h)) < 1, `zoom ${v.zoom}`);
    assert.deepEqual(errors, []);
  });

  test("a double click at 25 % and at 200 % opens the details of the symbol under the pointer", async () => {
    const { page, errors } = await open(BIG);
    await recordEvents(page, "showtable");
    for (const z of [0.25, 2]) {
      const { s, v } = await centreSymbolAt(page, z);
      assert.equal(v.zoom, z);
      const p = at(v, s.x + s.w / 2, s.y + s.h / 2);
      await page.mouse.dblclick(p.x, p.y);
      await page.waitForFunction(() => (window as unknown as TestWindow).$events.length > 0);
      assert.deepEqual(await events(page), [["showtable", s.objectId]], `at ${z}`);
      await closeDialog(page);
      await page.evaluate(() => ((window as unknown as TestWindow).$events.length = 0));
    }
    assert.deepEqual(errors, []);
  });

  test("a jump to a symbol lands on it: at 100 % from an illegible zoom, at the zoom kept from a legible one", async () => {
    const { page, errors } = await open(BIG);
    const { shown } = await viewInfo(page);
    const target = await page.evaluate(() => {
      const c = (window as unknown as TestWindow).$model.diagrams.shown!;
      const s = c.objects.filter((o) => o !== undefined).at(-1)!;
      return { id: s.id, x: s.x, y: s.y, w: s.w, h: s.h };
    });
    const cases: [from: number, want: number][] = [
      [0.25, 1],
      [0.5, 0.5],
    ];
    for (const [from, want] of cases) {
      await zoomTo(page, from);
      await page.evaluate(() => (window as unknown as TestWindow).$model.diagrams.clearSelection());
      await page.evaluate(([d, s]) => (window as unknown as TestWindow).$page.bus.post("sdgmt", d, s), [shown!, target.id]);
      await page.waitForFunction((id) => (window as unknown as TestWindow).$model.diagrams.shown!.selection[0]?.id === id, target.id);
      const v = await settle(page);
      assert.equal(v.zoom, want, `from ${from}`);
      const c = at(v, target.x + target.w / 2, target.y + target.h / 2);
      const mid = { x: v.left + v.width / 2, y: v.top + v.height / 2 };
      assert.ok(Math.abs(c.x - mid.x) <= 1 && Math.abs(c.y - mid.y) <= 1, `from ${from}: centre ${JSON.stringify(c)} vs ${JSON.stringify(mid)}`);
    }
    assert.deepEqual(errors, []);
  });

  test("a device pixel ratio change redraws the canvases and the thumbnail at the new ratio", async () => {
    const { page, errors } = await open(BIG);
    const cdp = await context.newCDPSession(page);
    const sizes = () =>
      page.evaluate(() => {
        const v = (window as unknown as TestWindow).$model.diagrams;
        const t = v.shown!.thumbnail!;
        return { ratio: v.ratio, canvas: v.canvases.map((c) => c.width), width: v.width, thumb: t.canvas!.width, tw: t.width };
      });
    // As the browser's zoom does: more device pixels per CSS pixel, fewer CSS pixels across.
    for (const r of [2, 1.5, 1]) {
      await cdp.send("Emulation.setDeviceMetricsOverride", { width: Math.round(1400 / r), height: Math.round(900 / r), deviceScaleFactor: r, mobile: false });
      await page.waitForFunction((rr) => {
        const v = (window as unknown as TestWindow).$model.diagrams;
        return v.ratio === rr && v.canvases[0].width === Math.ceil(v.width * rr) && v.width === v.container.clientWidth + 20;
      }, r);
      await settle(page);
      const n = await sizes();
      assert.deepEqual(n.canvas, [0, 1, 2].map(() => Math.ceil(n.width * r)), `canvases at ${r}`);
      assert.equal(n.thumb, Math.max(1, Math.ceil(n.tw * r)), `thumbnail at ${r}`);
      // Drawn at the new ratio: a symbol's outline on its device pixel.
      const s = (await symbolsInView(page))[0];
      if (s) assert.equal(hex(await pixel(page, 1, s.x, s.y + Math.floor(s.h / 2))), s.line, `outline at ${r}`);
    }
    await cdp.send("Emulation.clearDeviceMetricsOverride");
    await cdp.detach();
    assert.deepEqual(errors, []);
  });

  test("a drag moves the view by the dragged distance; a press without movement still selects", async () => {
    const { page, errors } = await open(BIG);
    const cases: { name: string; zoom: number; where: "empty" | "symbol"; button: "left" | "middle"; space?: boolean }[] = [
      { name: "empty canvas at 100 %", zoom: 1, where: "empty", button: "left" },
      { name: "empty canvas at 50 %", zoom: 0.5, where: "empty", button: "left" },
      { name: "on a symbol with Space held", zoom: 1, where: "symbol", button: "left", space: true },
      { name: "middle button on a symbol", zoom: 2, where: "symbol", button: "middle" },
    ];
    for (const c of cases) {
      const { s, v } = await centreSymbolAt(page, c.zoom);
      await page.evaluate(() => (window as unknown as TestWindow).$model.diagrams.clearSelection());
      const from = c.where === "symbol" ? at(v, s.x + s.w / 2, s.y + s.h / 2) : await emptyPoint(page);
      if (c.space) await page.keyboard.down(" ");
      await page.mouse.move(from.x, from.y);
      await page.mouse.down({ button: c.button });
      for (let i = 1; i <= 4; i++) await page.mouse.move(from.x - 30 * i, from.y - 20 * i);
      await page.mouse.up({ button: c.button });
      if (c.space) await page.keyboard.up(" ");
      const now = await settle(page);
      assert.ok(Math.abs((now.ox - v.ox) * c.zoom - 120) <= 1 && Math.abs((now.oy - v.oy) * c.zoom - 80) <= 1, `${c.name}: moved ${(now.ox - v.ox) * c.zoom}, ${(now.oy - v.oy) * c.zoom}`);
      assert.deepEqual(now.selection, [], `${c.name}: a drag selects nothing`);
    }
    // A press and release in place on a symbol selects it.
    const { s, v } = await centreSymbolAt(page, 1);
    const p = at(v, s.x + s.w / 2, s.y + s.h / 2);
    await page.mouse.click(p.x, p.y);
    await page.waitForFunction((id) => (window as unknown as TestWindow).$model.diagrams.shown!.selection[0]?.id === id, s.id);
    assert.deepEqual(errors, []);
  });

  test("Shift+wheel and the arrow keys scroll by screen pixels at every zoom", async () => {
    const { page, errors } = await open(BIG);
    const cases: { name: string; zoom: number; act: () => Promise<void>; dx: number; dy: number }[] = [
      { name: "Shift+wheel", zoom: 0.5, act: async () => (await page.keyboard.down("Shift"), await page.mouse.wheel(0, 100), await page.keyboard.up("Shift")), dx: 100, dy: 0 },
      { name: "ArrowRight", zoom: 0.5, act: () => page.keyboard.press("ArrowRight"), dx: 40, dy: 0 },
      { name: "ArrowDown", zoom: 2, act: () => page.keyboard.press("ArrowDown"), dx: 0, dy: 40 },
      { name: "ArrowUp", zoom: 1, act: () => page.keyboard.press("ArrowUp"), dx: 0, dy: -40 },
    ];
    for (const c of cases) {
      const { v } = await centreSymbolAt(page, c.zoom);
      await page.mouse.move(v.left + 200, v.top + 200);
      await c.act();
      await page.waitForFunction(([ox, oy]) => (window as unknown as TestWindow).$model.diagrams.ox !== ox || (window as unknown as TestWindow).$model.diagrams.oy !== oy, [v.ox, v.oy]);
      const now = await settle(page);
      const moved = [(now.ox - v.ox) * c.zoom, (now.oy - v.oy) * c.zoom];
      assert.ok(Math.abs(moved[0] - c.dx) <= 1 && Math.abs(moved[1] - c.dy) <= 1, `${c.name}: ${moved}`);
    }
    assert.deepEqual(errors, []);
  });

  test("toolbar, help and the thumbnail's button, in English, in Chinese and at a phone's width", async () => {
    const cases: { name: string; locale: string; width: number; height: number; touch: boolean; fit: string; help: RegExp }[] = [
      { name: "en", locale: "en-US", width: 1400, height: 900, touch: false, fit: "Fit", help: /fit the whole diagram/ },
      { name: "zh", locale: "zh-CN", width: 1400, height: 900, touch: false, fit: "适应", help: /显示整个图/ },
      { name: "phone", locale: "en-US", width: 390, height: 844, touch: true, fit: "Fit", help: /move the view/ },
    ];
    for (const c of cases) {
      const other = await browser.newContext({ locale: c.locale, viewport: { width: c.width, height: c.height }, hasTouch: c.touch });
      try {
        await other.addCookies(await context.cookies());
        let w = await openModel(other, url(), BIG);
        let page = w.page;
        await waitDrawn(page);
        const rect = (sel: string) => page.locator(sel).evaluate((e) => e.getBoundingClientRect().toJSON() as DOMRect);
        const [tools, thumb, canvas] = [await rect(".dgtools"), await rect(".dgthumb"), await rect(".dgcanvas")];
        const apart = tools.bottom <= thumb.top || tools.top >= thumb.bottom || tools.right <= thumb.left || tools.left >= thumb.right;
        assert.ok(apart, `${c.name}: the toolbar clear of the thumbnail`);
        assert.ok(tools.left >= canvas.left && tools.bottom <= canvas.bottom, `${c.name}: the toolbar inside the canvas`);
        assert.equal(await page.locator(".dgfit").textContent(), c.fit);
        // The buttons: zoom in, the level shown; the level back to 100 %.
        await page.locator(".dgzoomin").click();
        let v = await settle(page);
        assert.equal(await page.locator(".dgzoomlevel").textContent(), Math.round(v.zoom * 100) + " %", `${c.name}: level`);
        await page.locator(".dgzoomlevel").click();
        v = await settle(page);
        assert.equal(v.zoom, 1);
        await page.locator(".dgfit").click();
        v = await settle(page);
        assert.ok(v.zoom < 1, `${c.name}: fitted`);
        // Help by its button, closed by Escape; by the ? key.
        await page.locator(".dghelpbutton").click();
        assert.match((await page.locator(".dghelp").textContent()) ?? "", c.help);
        await page.screenshot({ path: join(shotsDir(), `zoom-help-${c.name}.png`) });
        await page.keyboard.press("Escape");
        assert.equal(await page.locator(".dghelp").isVisible(), false);
        await page.keyboard.press("?");
        assert.equal(await page.locator(".dghelp").isVisible(), true);
        await page.keyboard.press("?");
        // The thumbnail closes; the choice outlives a reload.
        await page.locator(".dgthumbtoggle").click();
        assert.equal(await page.locator(".dgthumb").isVisible(), false);
        await page.screenshot({ path: join(shotsDir(), `zoom-fitted-${c.name}.png`) });
        await page.close();
        w = await openModel(other, url(), BIG);
        page = w.page;
        await waitDrawn(page);
        assert.equal(await page.locator(".dgthumb").isVisible(), false, `${c.name}: still closed`);
        await page.locator(".dgthumbtoggle").click();
        assert.equal(await page.locator(".dgthumb").isVisible(), true, `${c.name}: open again`);
        assert.equal(await page.evaluate(() => localStorage.getItem("dgThumbClosed")), null);
        // A lone symbol to look at; a phone's narrow view may hold none whole.
        if (c.width > 800) await centreSymbolAt(page, 2);
        else await zoomTo(page, 2);
        await page.screenshot({ path: join(shotsDir(), `zoom-200-${c.name}.png`) });
        assert.deepEqual(w.errors, []);
        await page.close();
      } finally {
        await other.close();
      }
    }
  });

  test("the thumbnail's frame follows a drag at every zoom", async () => {
    const { page, errors } = await open(BIG);
    for (const z of [0.25, 1, 3]) {
      let v = await zoomTo(page, z);
      const frame = (await page.locator(".dgframe").boundingBox())!;
      const from = { x: frame.x + frame.width / 2, y: frame.y + frame.height / 2 };
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(from.x + 10, from.y + 6, { steps: 3 });
      await page.mouse.up();
      const now = await settle(page);
      // 10 and 6 thumbnail pixels, unless held by the upper bound.
      const s = now.thumb!.scale;
      assert.ok(Math.abs((now.ox - v.ox) * s - 10) <= 1 || now.ox === v.ox, `x at ${z}: ${(now.ox - v.ox) * s}`);
      assert.ok(Math.abs((now.oy - v.oy) * s - 6) <= 1, `y at ${z}: ${(now.oy - v.oy) * s}`);
      // The frame shows the viewport, held inside the thumbnail.
      const f = (await page.locator(".dgframe").boundingBox())!;
      const want = Math.min((now.width / now.zoom) * s, now.thumb!.width);
      assert.ok(f.width <= want + 1 && f.width >= Math.min(want, now.thumb!.width - (now.ox - now.extent!.minX) * s) - 1, `frame width at ${z}: ${f.width}`);
      v = now;
    }
    assert.deepEqual(errors, []);
  });
});
