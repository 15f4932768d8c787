#!/usr/bin/env node
// Browser benchmark of the diagram view: a generated model with one
// diagram of 2000 tables and 3000 references, opened in headless chromium
// against the real server.
//
//   node bench/diagram_browser.mjs [--tables N] [--references N] [--bin path] [--runs N] [--json] [--frames] [--profile file]
//
// Reports the time from opening the model to the default diagram drawn,
// split into fetching, decoding and drawing; decoding all paragraphs
// against the browser's JSON.parse of a JSON text of the same size
// (target: at most 3 times); the frame times while scrolling across the
// whole diagram at 100 % (target: median under 16 ms); and the frame
// times of seeing it whole: fitted to the view, zooming in and out by
// steps, moving across it fitted and at 50 % (targets: median under 16 ms,
// 95th percentile under 33 ms). Exits 1 when a target
// is missed. Needs the server built with this client embedded
// (VANTOREL_BIN or --bin, else build/vantorel), python3 and chromium.
// --frames lists the zoom and the time of every frame of the zoom measure.
// --profile writes a CPU profile of the repeated decoding and parsing
// (the .cpuprofile form that chromium's devtools open) to the file.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { args, BIN, CHROMIUM, chromium, here, median, ms, opt, RUNS, startServer, upload, webRequire } from "./browser_server.mjs";

const esbuild = webRequire("esbuild");
const TABLES = Number(opt("--tables", 2000));
const REFERENCES = Number(opt("--references", 3000));
const PROFILE = opt("--profile");

const pct = (a, p) => {
  const s = [...a].sort((x, y) => x - y);
  return s[Math.min(s.length - 1, Math.floor((s.length * p) / 100))];
};

/** Instruments the page before its scripts run: paragraph requests and decode calls. */
function instrument() {
  const w = window;
  w.$bench = { requests: [], decodes: [], paragraphs: [] };
  const open = XMLHttpRequest.prototype.open;
  const send = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.open = function (m, u, ...rest) {
    this.$url = String(u);
    return open.call(this, m, u, ...rest);
  };
  XMLHttpRequest.prototype.send = function (...a) {
    if (/[?&]seq=/.test(this.$url)) {
      const start = performance.now();
      this.addEventListener("load", () => {
        w.$bench.requests.push(performance.now() - start);
        (w.$bench.spans ??= []).push([start, performance.now()]);
        w.$bench.paragraphs.push(this.responseText);
      });
    }
    return send.apply(this, a);
  };
}

/** A JSON text of about n characters made of records like a model's. */
function jsonOfSize(n) {
  const out = [];
  let len = 2;
  for (let i = 0; len < n; i++) {
    const cols = [];
    for (let c = 0; c < 8; c++) cols.push({ id: i * 10 + c, name: "Column " + c, code: "C" + c, dataType: c ? "varchar(" + (20 + c) + ")" : "int4", mandatory: c < 2 ? 1 : 0 });
    const rec = { id: i, name: "Table " + i, code: "T" + i, comment: "A comment of the table, 这是注释。", symbol: { x: (i % 20) * 165, y: Math.floor(i / 20) * 151, w: 124, h: 124 }, columns: cols };
    const s = JSON.stringify(rec);
    out.push(s);
    len += s.length + 1;
  }
  return "[" + out.join(",") + "]";
}

async function main() {
  const work = mkdtempSync(join(tmpdir(), "vantorel-dgbench-"));
  let server;
  let browser;
  try {
    const model = join(work, "bench.pdm");
    execFileSync("python3", [join(here, "diagram_browser_model.py"), "--tables", String(TABLES), "--references", String(REFERENCES), "-o", model]);
    server = await startServer(BIN, work);
    // gc() lets both sides of the decoding comparison start from a collected heap.
    browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ["--no-sandbox", "--disable-gpu", "--js-flags=--expose-gc"] });
    const ctx = await browser.newContext({ viewport: { width: 1400, height: 900 } });
    const { id, convertMs } = await upload(ctx, server.url, model, "Diagram bench");
    const page = await ctx.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    page.on("console", (m) => m.type() === "error" && errors.push(m.text()));
    page.on("dialog", (d) => d.accept());
    await page.addInitScript(instrument);
    await page.goto(server.url + "/");
    await page.waitForFunction(() => window.$model && window.$model.decoder);
    // Decode calls timed from the first paragraph on.
    await page.evaluate(() => {
      const d = window.$model.decoder;
      const decode = d.decode.bind(d);
      d.decode = (text) => {
        const t = performance.now();
        decode(text);
        window.$bench.decodes.push(performance.now() - t);
      };
    });
    await page.evaluate((mid) => {
      window.$bench.t0 = performance.now();
      window.openModel(mid, "Diagram bench");
    }, id);
    await page.waitForFunction(() => window.$model.diagrams.stats.firstDrawn !== undefined && !window.$page.state.loading, undefined, { timeout: 300000 });
    const open = await page.evaluate(() => {
      const b = window.$bench;
      const v = window.$model.diagrams;
      const sum = (a) => a.reduce((x, y) => x + y, 0);
      return {
        total: v.stats.firstDrawn - b.t0,
        fetching: sum(b.requests),
        decoding: sum(b.decodes),
        drawing: v.stats.frames[0],
        paragraphs: b.paragraphs.length,
        chars: sum(b.paragraphs.map((p) => p.length)),
        symbols: v.shown.objects.filter(Boolean).length,
        links: v.shown.links.filter(Boolean).length,
        spans: b.spans.map(([s, e]) => [Math.round(s - b.t0), Math.round(e - b.t0)]),
      };
    });

    // Decoding again in a fresh store against JSON.parse of as much JSON,
    // alternating, in this run and page. Each side runs once untimed first,
    // and every timed run starts from a full collection, so that neither
    // side pays for collecting the other's garbage (the last store, the
    // last parse result), which otherwise falls on whichever side happens
    // to be running when the collector starts.
    const bundle = await esbuild.build({ entryPoints: [join(here, "diagram_browser_decode.ts")], bundle: true, write: false, format: "iife", target: "es2017", logLevel: "warning" });
    await page.addScriptTag({ content: bundle.outputFiles[0].text });
    const cdp = PROFILE ? await ctx.newCDPSession(page) : undefined;
    if (cdp) {
      await cdp.send("Profiler.enable");
      await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
      await cdp.send("Profiler.start");
    }
    const cmp = await page.evaluate(
      ([json, runs]) => {
        const paras = window.$bench.paragraphs;
        const dec = [];
        const par = [];
        window.$benchDecode(paras);
        JSON.parse(json);
        for (let i = 0; i < runs; i++) {
          window.gc();
          dec.push(window.$benchDecode(paras));
          window.gc();
          const t = performance.now();
          JSON.parse(json);
          par.push(performance.now() - t);
        }
        return { dec, par, jsonChars: json.length };
      },
      [jsonOfSize(open.chars), RUNS],
    );
    if (cdp) {
      const { profile } = await cdp.send("Profiler.stop");
      writeFileSync(PROFILE, JSON.stringify(profile));
      await cdp.detach();
    }

    // Scrolling across the whole diagram: bands as wide as the view, top to bottom and back up.
    const scroll = await page.evaluate(
      () =>
        new Promise((done) => {
          const v = window.$model.diagrams;
          const c = v.shown;
          const e = c.extent;
          const step = 40;
          // Measured at 100 %: the diagram opens fitted.
          v.zoomTo(1);
          const visW = v.width - 20;
          const moves = [];
          v.scrollBy(e.minX - v.ox, 0);
          v.scrollBy(0, e.minY - v.oy);
          let down = true;
          for (let x = e.minX; x < e.maxX; x += visW) {
            const rows = Math.ceil((e.maxY - e.minY) / step);
            for (let r = 0; r < rows; r++) moves.push([0, down ? step : -step]);
            moves.push([visW, 0]);
            down = !down;
          }
          const work = [];
          const gaps = [];
          let last;
          let i = 0;
          const frame = (t) => {
            if (last !== undefined) gaps.push(t - last);
            last = t;
            const s = performance.now();
            const [dx, dy] = moves[i++];
            v.scrollBy(dx, dy);
            if (c.redraw) v.draw(c);
            work.push(performance.now() - s);
            if (i < moves.length) requestAnimationFrame(frame);
            else done({ work, gaps });
          };
          requestAnimationFrame(frame);
        }),
    );

    // Seeing it whole: fitted to the view, zooming in and out by steps about
    // the centre, then moving across the whole diagram at the fitted zoom
    // and at 50 %, one frame per step.
    const zoom = await page.evaluate(
      () =>
        new Promise((done) => {
          const v = window.$model.diagrams;
          const c = v.shown;
          const e = c.extent;
          // One step per frame.
          function* script() {
            v.fit();
            yield;
            for (let i = 0; i < 12; i++) yield v.zoomStep(1);
            for (let i = 0; i < 12; i++) yield v.zoomStep(-1);
            for (const z of [0, 0.5]) {
              v.fit();
              if (z) v.zoomTo(z);
              yield;
              const visW = v.width - 20;
              const visH = v.height - 20;
              // Bands as wide as the view, left to right, down and back up.
              yield v.scrollBy(-1e7, -1e7);
              const bands = Math.ceil(((e.maxX - e.minX) * v.zoom) / visW);
              const rows = Math.ceil(((e.maxY - e.minY) * v.zoom) / (visH / 4));
              for (let band = 0, down = true; band < bands; band++, down = !down) {
                for (let r = 0; r < rows; r++) yield v.scrollBy(0, ((down ? 1 : -1) * visH) / 4);
                yield v.scrollBy(visW, 0);
              }
            }
          }
          const moves = script();
          const work = [];
          const zooms = [];
          const frame = () => {
            const s = performance.now();
            const step = moves.next();
            if (c.redraw) v.draw(c);
            if (step.done) return done({ work, zooms, fitted: zooms[0], width: v.width - 20, height: v.height - 20 });
            work.push(performance.now() - s);
            zooms.push(v.zoom);
            requestAnimationFrame(frame);
          };
          requestAnimationFrame(frame);
        }),
    );

    const decodeMed = median(cmp.dec);
    const parseMed = median(cmp.par);
    const frameMed = median(scroll.work);
    const ratio = decodeMed / parseMed;
    const result = {
      model: { tables: TABLES, references: REFERENCES, paragraphs: open.paragraphs, characters: open.chars, objectSymbols: open.symbols, linksAndShapes: open.links, conversionMs: convertMs },
      open: { totalMs: open.total, fetchingMs: open.fetching, decodingMs: open.decoding, firstDrawingMs: open.drawing },
      decode: { runs: RUNS, decodeMedianMs: decodeMed, jsonParseMedianMs: parseMed, jsonChars: cmp.jsonChars, ratio, target: 3, met: ratio <= 3, decodeMinMs: Math.min(...cmp.dec), jsonParseMinMs: Math.min(...cmp.par) },
      scroll: { frames: scroll.work.length, medianMs: frameMed, p95Ms: pct(scroll.work, 95), maxMs: Math.max(...scroll.work), medianFrameGapMs: median(scroll.gaps), target: 16, met: frameMed < 16 },
      zoom: {
        view: [zoom.width, zoom.height],
        fittedZoom: zoom.fitted,
        frames: zoom.work.length,
        medianMs: median(zoom.work),
        p95Ms: pct(zoom.work, 95),
        maxMs: Math.max(...zoom.work),
        target: "median < 16, 95th percentile < 33",
        met: median(zoom.work) < 16 && pct(zoom.work, 95) < 33,
      },
      errors,
    };
    if (args.includes("--json")) console.log(JSON.stringify(result, null, 2));
    else {
      const m = result.model;
      console.log(`model: ${m.tables} tables, ${m.references} references; ${m.paragraphs} paragraphs, ${m.characters} characters; ${m.objectSymbols} object symbols, ${m.linksAndShapes} links (conversion ${m.conversionMs} ms)`);
      console.log(`open to default diagram drawn: ${ms(open.total)} (fetching ${ms(open.fetching)}, decoding ${ms(open.decoding)}, first drawing ${ms(open.drawing)})`);
      console.log(`decoding again, median of ${RUNS}: ${ms(decodeMed)}; JSON.parse of ${cmp.jsonChars} characters: ${ms(parseMed)}; ratio ${ratio.toFixed(2)} (target ≤ 3): ${ratio <= 3 ? "met" : "MISSED"}`);
      // On a busy machine the fastest runs show the work itself, without the waits.
      const d = result.decode;
      console.log(`  fastest runs: decoding ${ms(d.decodeMinMs)}, JSON.parse ${ms(d.jsonParseMinMs)}, ratio ${(d.decodeMinMs / d.jsonParseMinMs).toFixed(2)}`);
      console.log(`scrolling, ${scroll.work.length} frames: median ${ms(frameMed)}, 95th percentile ${ms(pct(scroll.work, 95))}, max ${ms(Math.max(...scroll.work))}; frame gap median ${ms(median(scroll.gaps))} (target: median < 16 ms): ${frameMed < 16 ? "met" : "MISSED"}`);
      const z = result.zoom;
      // Each frame as zoom:milliseconds, to see which steps cost.
      if (args.includes("--frames")) console.log(zoom.work.map((w, i) => `${(zoom.zooms[i] * 100).toFixed(0)}:${w.toFixed(0)}`).join(" "));
      console.log(
        `zoom and pan from fitted (${z.view.join("×")} view, ${(z.fittedZoom * 100).toFixed(1)} %), ${z.frames} frames: median ${ms(z.medianMs)}, 95th percentile ${ms(z.p95Ms)}, max ${ms(z.maxMs)} (target: median < 16 ms, 95th percentile < 33 ms): ${z.met ? "met" : "MISSED"}`,
      );
      if (errors.length) console.log("page errors:", errors);
      if (PROFILE) console.log(`CPU profile of the repeated decoding and parsing: ${PROFILE}`);
      if (args.includes("--spans")) console.log("paragraph requests (start, end) after opening:", JSON.stringify(open.spans));
    }
    process.exitCode = result.decode.met && result.scroll.met && result.zoom.met && errors.length === 0 ? 0 : 1;
  } finally {
    await browser?.close();
    server?.child.kill();
    rmSync(work, { recursive: true, force: true });
  }
}

await main();
