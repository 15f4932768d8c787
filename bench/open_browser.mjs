#!/usr/bin/env node
// Browser benchmark of opening a model as a user does: in headless
// chromium against the real server, the time from the click on the model's
// row in the start screen to its default diagram drawn.
//
//   node bench/open_browser.mjs [--bin path] [--runs N] [--case name]... [--json] [--spans] [--profile file] [--cpu-slowdown N]
//
// Cases (all by default):
//   08        corpus 08 (344 tables), first open, loopback      target ≤ 250 ms
//   2000      the 2,000-table model with 3,000 references of
//             diagram_browser_model.py (one diagram, the default), loopback
//                                                                target ≤ 500 ms
//   2000-net  the same over an emulated network: 20 Mbit/s down,
//             5 up, 40 ms latency (the DevTools protocol's)       target ≤ 1.5 s
//   reopen    the 2,000-table model opened again in a new page
//             of the same browser profile                        target ≤ 200 ms
//   upload    corpus 08 chosen in the upload form, from the
//             upload's request to its diagram drawn              target ≤ 600 ms
//   big       (only when asked for) gen_model.py's model of about 42 MB,
//             which has no default diagram: the click to the last
//             paragraph decoded, to the model tree first shown, and the
//             longest task of the page meanwhile (how long input waits)
// Each figure is the median of --runs runs (default 7), each first open in
// a fresh browser profile (an empty cache). The share of each open: the
// decoding done before the diagram was drawn, its first drawing, and the
// rest, waiting for answers (the version request and the paragraphs).
// --spans prints each paragraph request of the last run (start and end,
// ms after the click, and whether it came from the cache); --profile writes
// a CPU profile of each click's open to the file (the last one stays; the
// .cpuprofile form that chromium's devtools open); --cpu-slowdown runs the
// pages N times slower (the DevTools protocol's CPU throttling), to see a
// slower machine than this one. Exits 1 when a
// target is missed. Needs the server built with the client embedded
// (VANTOREL_BIN or --bin, else build/vantorel), python3, chromium and the
// corpus (VANTOREL_CORPUS_DIR, else ../shared/corpus; its cases are
// skipped without it).
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { args, BIN, CHROMIUM, chromium, here, login, median, ms, opt, root, RUNS, startServer, upload } from "./browser_server.mjs";

const CORPUS = resolve(process.env.VANTOREL_CORPUS_DIR ?? join(root, "../shared/corpus"));
const CORPUS_08 = join(CORPUS, "08-v12-1-344-tables-2mb.pdm");
const ALL = ["08", "2000", "2000-net", "reopen", "upload"];
const chosen = args.flatMap((a, i) => (args[i - 1] === "--case" ? [a] : []));
const CASES = chosen.length ? chosen : ALL;
const PROFILE = opt("--profile");
const SLOWDOWN = Number(opt("--cpu-slowdown", 1));
const TARGET = { "08": 250, 2000: 500, "2000-net": 1500, reopen: 200, upload: 600, big: Infinity };
// 20 Mbit/s down, 5 Mbit/s up, in bytes per second.
const NETWORK = { offline: false, latency: 40, downloadThroughput: 20e6 / 8, uploadThroughput: 5e6 / 8 };

/**
 * Instruments the page before its scripts run: the time of the click that
 * opens a model and of the upload's request, and every decode call once
 * the decoder exists.
 */
function instrument() {
  const w = window;
  const b = (w.$bench = { decodes: [], longTasks: [] });
  new PerformanceObserver((l) => void b.longTasks.push(...l.getEntries().map((e) => [e.startTime, e.duration]))).observe({ type: "longtask", buffered: true });
  performance.setResourceTimingBufferSize(10000);
  document.addEventListener("click", () => (w.$bench.t0 ??= performance.now()), true);
  const send = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.send = function (...a) {
    if (a[0] instanceof FormData && a[0].has("file")) w.$bench.t0 = performance.now();
    return send.apply(this, a);
  };
  const wrap = () => {
    const d = w.$model?.decoder;
    if (!d) return void setTimeout(wrap, 5);
    b.marks = [];
    for (const name of ["bload", "stree", "dgmloaded", "sdgm", "eload"]) w.$page.bus.on(name, () => void b.marks.push([name, performance.now()]));
    const decode = d.decode.bind(d);
    d.decode = (text) => {
      const t = performance.now();
      decode(text);
      b.decodes.push([t, performance.now()]);
    };
  };
  wrap();
}

/** What the page measured of the open that began at $bench.t0. */
function measured() {
  const b = window.$bench;
  const v = window.$model.diagrams;
  const t0 = b.t0;
  const end = v.stats.firstDrawn;
  const before = b.decodes.filter(([s]) => s >= t0 && s < end);
  const decoding = before.reduce((a, [s, e]) => a + (e - s), 0);
  const paragraphs = performance
    .getEntriesByType("resource")
    .filter((r) => new URL(r.name).pathname === "/g" && new URL(r.name).searchParams.has("seq") && r.startTime >= t0)
    .map((r) => ({ seq: Number(new URL(r.name).searchParams.get("seq")), start: r.startTime - t0, end: r.responseEnd - t0, cached: r.transferSize === 0 }));
  // The most requests in flight at once.
  const marks = paragraphs.flatMap((p) => [[p.start, 1], [p.end, -1]]).sort((x, y) => x[0] - y[0] || x[1] - y[1]);
  let now = 0;
  let most = 0;
  for (const [, d] of marks) most = Math.max(most, (now += d));
  const drawing = v.stats.frames[0] ?? 0;
  return {
    totalMs: end - t0,
    decodingMs: decoding,
    drawingMs: drawing,
    waitingMs: end - t0 - decoding - drawing,
    paragraphs: paragraphs.length,
    fromCache: paragraphs.filter((p) => p.cached).length,
    mostInFlight: most,
    spans: paragraphs.map((p) => [p.seq, Math.round(p.start), Math.round(p.end), p.cached ? "cache" : ""]),
    // When the page's events came and each decoding ran, in ms after the click.
    marks: b.marks.filter(([, t]) => t >= t0).map(([n, t]) => [n, Math.round(t - t0)]),
    decodeSpans: before.map(([s, e]) => [Math.round(s - t0), Math.round(e - t0)]),
  };
}

const drawn = () => window.$model?.diagrams.stats.firstDrawn !== undefined && !window.$page.state.loading;
const loaded = () => window.$model && window.$page.state.currentModel !== 0 && !window.$page.state.loading;

/** What the page measured of a big model's open: when it had loaded, when its tree first showed, the longest task. */
function measuredBig() {
  const b = window.$bench;
  const t0 = b.t0;
  const at = (name) => b.marks.find(([n, t]) => n === name && t >= t0)?.[1] - t0;
  const tasks = b.longTasks.filter(([s]) => s >= t0);
  return {
    totalMs: at("eload"),
    treeMs: at("stree"),
    longestTaskMs: Math.max(0, ...tasks.map(([, d]) => d)),
    longTasks: tasks.length,
    decodingMs: b.decodes.filter(([s]) => s >= t0).reduce((a, [s, e]) => a + (e - s), 0),
    errors: [],
  };
}

async function newPage(ctx, url, network) {
  const page = await ctx.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => m.type() === "error" && errors.push(m.text()));
  page.on("dialog", (d) => void d.accept());
  if (network || SLOWDOWN > 1) {
    const cdp = await ctx.newCDPSession(page);
    if (SLOWDOWN > 1) await cdp.send("Emulation.setCPUThrottlingRate", { rate: SLOWDOWN });
    if (network) {
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", NETWORK);
    }
  }
  await page.addInitScript(instrument);
  await page.goto(url + "/");
  // The second script has arrived and the list shows its rows.
  await page.waitForFunction(() => window.$model?.decoder && document.querySelector("#history tr.row"));
  return { page, errors };
}

/** Opens the named model by a click on its row and waits for its default diagram drawn (or, without one, the last paragraph). */
async function openByClick(page, name, until = drawn, measure = measured) {
  const cdp = PROFILE ? await page.context().newCDPSession(page) : undefined;
  if (cdp) {
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
    await cdp.send("Profiler.start");
  }
  await page.locator("#history tr.row", { hasText: name }).locator("td").nth(1).click();
  await page.waitForFunction(until, undefined, { timeout: 120000, polling: 50 });
  if (cdp) {
    const { profile } = await cdp.send("Profiler.stop");
    writeFileSync(PROFILE, JSON.stringify(profile));
    await cdp.detach();
  }
  return page.evaluate(measure);
}

async function firstOpen(browser, url, name, network, big) {
  const ctx = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  try {
    await login(ctx, url);
    const { page, errors } = await newPage(ctx, url, network);
    const m = big ? await openByClick(page, name, loaded, measuredBig) : await openByClick(page, name);
    return { ...m, errors };
  } finally {
    await ctx.close();
  }
}

/** The model opened once in a profile, then again in a new page of it. */
async function* reopens(browser, url, name) {
  const ctx = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  try {
    await login(ctx, url);
    const first = await newPage(ctx, url);
    await openByClick(first.page, name);
    await first.page.close();
    for (;;) {
      const { page, errors } = await newPage(ctx, url);
      const m = await openByClick(page, name);
      await page.close();
      yield { ...m, errors };
    }
  } finally {
    await ctx.close();
  }
}

/** Corpus 08 chosen in the upload form, as a new model named `name`. */
async function uploadToDrawn(browser, url, name) {
  const ctx = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  try {
    await login(ctx, url);
    const { page, errors } = await newPage(ctx, url);
    // The upload form offers the model's own name and version once it has read the file's start.
    await page.setInputFiles("#dmfile", CORPUS_08);
    await page.locator(".uploadform .upmessage:not(.pending)").waitFor();
    await page.fill("#upname", name);
    await page.click(".uploadform .upsend");
    await page.waitForFunction(drawn, undefined, { timeout: 120000, polling: 50 });
    return { ...(await page.evaluate(measured)), errors };
  } finally {
    await ctx.close();
  }
}

async function main() {
  const work = mkdtempSync(join(tmpdir(), "vantorel-openbench-"));
  let server;
  let browser;
  const results = {};
  try {
    const big = join(work, "t2000.pdm");
    execFileSync("python3", [join(here, "diagram_browser_model.py"), "--tables", "2000", "--references", "3000", "-o", big]);
    server = await startServer(BIN, work);
    browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ["--no-sandbox", "--disable-gpu"] });
    const setup = await browser.newContext();
    const haveCorpus = existsSync(CORPUS_08);
    if (CASES.includes("big")) {
      const file = join(work, "big.pdm");
      execFileSync("python3", [join(here, "gen_model.py"), "--kind", "pdm", "--mb", "42", "-o", file]);
      await upload(setup, server.url, file, "Big 42");
    }
    if (haveCorpus) await upload(setup, server.url, CORPUS_08, "Corpus 08");
    await upload(setup, server.url, big, "Tables 2000");
    await setup.close();

    let reopen;
    for (const c of CASES) {
      if ((c === "08" || c === "upload") && !haveCorpus) {
        console.log(`${c}: skipped, no corpus at ${CORPUS}`);
        continue;
      }
      const runs = [];
      for (let i = 0; i < RUNS; i++) {
        if (c === "08") runs.push(await firstOpen(browser, server.url, "Corpus 08"));
        else if (c === "2000") runs.push(await firstOpen(browser, server.url, "Tables 2000"));
        else if (c === "2000-net") runs.push(await firstOpen(browser, server.url, "Tables 2000", true));
        else if (c === "reopen") runs.push((await (reopen ??= reopens(browser, server.url, "Tables 2000")).next()).value);
        else if (c === "upload") runs.push(await uploadToDrawn(browser, server.url, `Upload ${i + 1}`));
        else if (c === "big") runs.push(await firstOpen(browser, server.url, "Big 42", false, true));
        else throw new Error("no such case: " + c);
      }
      const pick = (k) => median(runs.map((r) => r[k]));
      if (c === "big") {
        results[c] = {
          runs: RUNS,
          totalMs: pick("totalMs"),
          treeMs: pick("treeMs"),
          decodingMs: pick("decodingMs"),
          longestTaskMs: pick("longestTaskMs"),
          longTasks: pick("longTasks"),
          all: runs.map((r) => Math.round(r.totalMs)),
          met: true,
          errors: runs.flatMap((r) => r.errors),
        };
        continue;
      }
      results[c] = {
        runs: RUNS,
        totalMs: pick("totalMs"),
        waitingMs: pick("waitingMs"),
        decodingMs: pick("decodingMs"),
        drawingMs: pick("drawingMs"),
        paragraphs: pick("paragraphs"),
        fromCache: pick("fromCache"),
        mostInFlight: Math.max(...runs.map((r) => r.mostInFlight)),
        all: runs.map((r) => Math.round(r.totalMs)),
        targetMs: TARGET[c],
        met: pick("totalMs") <= TARGET[c],
        errors: runs.flatMap((r) => r.errors),
        spans: runs[runs.length - 1].spans,
        marks: runs[runs.length - 1].marks,
        decodeSpans: runs[runs.length - 1].decodeSpans,
      };
    }
    await reopen?.return();
  } finally {
    await browser?.close();
    server?.child.kill();
    rmSync(work, { recursive: true, force: true });
  }
  if (args.includes("--json")) console.log(JSON.stringify(results, null, 2));
  else
    for (const [c, r] of CASES.filter((c) => results[c]).map((c) => [c, results[c]])) {
      if (c === "big") {
        console.log(
          `big: loaded in ${ms(r.totalMs)}, tree first shown after ${ms(r.treeMs)}, decoding ${ms(r.decodingMs)}; ` +
            `longest task ${ms(r.longestTaskMs)}, ${r.longTasks} tasks over 50 ms; runs ${r.all.join(" ")}`,
        );
        continue;
      }
      console.log(
        `${c}: ${ms(r.totalMs)} (target ≤ ${r.targetMs} ms: ${r.met ? "met" : "MISSED"}); waiting ${ms(r.waitingMs)}, decoding ${ms(r.decodingMs)}, first drawing ${ms(r.drawingMs)}; ` +
          `${r.paragraphs} paragraph requests, ${r.fromCache} from the cache, at most ${r.mostInFlight} in flight; runs ${r.all.join(" ")}`,
      );
      if (r.errors.length) console.log("  page errors:", r.errors);
      if (args.includes("--spans")) {
        console.log("  paragraphs [seq, start, end]:", JSON.stringify(r.spans));
        console.log("  events:", JSON.stringify(r.marks));
        console.log("  decoding [start, end]:", JSON.stringify(r.decodeSpans));
      }
    }
  process.exitCode = Object.values(results).every((r) => r.met && r.errors.length === 0) ? 0 : 1;
}

await main();
