#!/usr/bin/env node
// Browser benchmark of the exports: a generated physical model of 2000
// tables (bench/gen_model.py) opened in headless chromium against the real
// server, its diagram exported as SVG and as PNG at 1×, and the model's
// data dictionary made in each format.
//
//   node bench/export_browser.mjs [--tables N] [--bin path] [--runs N] [--json]
//
// Each export runs once untimed (the export script loads, fonts settle),
// then --runs times; the median is reported against the targets: SVG under
// 2 s, PNG at 1× under 2 s (drawn and encoded), each dictionary under 1 s.
// Exits 1 when a target is missed. Needs the server built with this client
// embedded (VANTOREL_BIN or --bin, else build/vantorel), python3 and chromium.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { args, BIN, CHROMIUM, chromium, here, median, opt, startServer, upload } from "./browser_server.mjs";

const TABLES = Number(opt("--tables", 2000));
const RUNS = Number(opt("--runs", 5));
const TARGETS = { svg: 2000, png: 2000, html: 1000, md: 1000, csv: 1000 };

async function main() {
  const work = mkdtempSync(join(tmpdir(), "vantorel-exbench-"));
  let server;
  let browser;
  try {
    const model = join(work, "bench.pdm");
    // One package, so that its one diagram shows every table.
    execFileSync("python3", [join(here, "gen_model.py"), "--kind", "pdm", "--tables", String(TABLES), "--packages", "1", "-o", model]);
    server = await startServer(BIN, work);
    browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ["--no-sandbox", "--disable-gpu"] });
    const ctx = await browser.newContext({ viewport: { width: 1400, height: 900 } });
    const { id } = await upload(ctx, server.url, model, "Export bench");
    const page = await ctx.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    page.on("dialog", (d) => d.accept());
    await page.goto(server.url + "/");
    await page.waitForFunction(() => window.$model && window.$model.exporter);
    await page.evaluate((mid) => window.openModel(mid, "Export bench"), id);
    await page.waitForFunction(() => window.$page.state.currentModel !== 0 && !window.$page.state.loading, undefined, { timeout: 300000 });
    // The model names no default diagram: its first one is shown.
    await page.evaluate(() => {
      const d = [...window.$model.store.objects.values()].find((o) => o.kind === "diagram" && o.loaded);
      window.showDiagram(d.id);
    });
    await page.waitForFunction(() => window.$model.diagrams.shown && !window.$model.diagrams.shown.redraw, undefined, { timeout: 60000 });

    const result = await page.evaluate(async (runs) => {
      const api = await window.$model.exporter.api();
      const c = window.$model.diagrams.shown;
      const time = async (fn) => {
        await fn();
        const t = [];
        for (let i = 0; i < runs; i++) {
          const s = performance.now();
          await fn();
          t.push(performance.now() - s);
        }
        return t;
      };
      let svgChars = 0;
      let png = {};
      const out = {
        symbols: c.objects.filter(Boolean).length,
        links: c.links.filter(Boolean).length,
        svg: await time(() => void (svgChars = api.svg(c).length)),
        png: await time(async () => void (png = await api.pngBlob(c, { region: "all", scale: 1, transparent: false }))),
      };
      for (const f of ["html", "md", "csv"]) out[f] = await time(() => void api.dictionary(f));
      return { ...out, svgChars, png: out.png, pngSize: [png.width, png.height], pngBytes: png.blob?.size ?? 0 };
    }, RUNS);
    const figures = {
      tables: TABLES,
      symbols: result.symbols,
      links: result.links,
      svgChars: result.svgChars,
      pngSize: result.pngSize,
      pngBytes: result.pngBytes,
      medianMs: Object.fromEntries(Object.keys(TARGETS).map((k) => [k, Math.round(median(result[k]))])),
      errors,
    };
    const missed = Object.entries(TARGETS).filter(([k, limit]) => figures.medianMs[k] >= limit);
    if (args.includes("--json")) console.log(JSON.stringify(figures, null, 2));
    else {
      console.log(`model: ${TABLES} tables; diagram: ${figures.symbols} symbols, ${figures.links} links`);
      console.log(`SVG: ${figures.medianMs.svg} ms (${(figures.svgChars / 1e6).toFixed(1)} M characters; target < ${TARGETS.svg} ms)`);
      console.log(`PNG 1×: ${figures.medianMs.png} ms (${figures.pngSize.join(" × ")} px, ${(figures.pngBytes / 1e6).toFixed(1)} MB; target < ${TARGETS.png} ms)`);
      for (const f of ["html", "md", "csv"]) console.log(`dictionary ${f}: ${figures.medianMs[f]} ms (target < ${TARGETS[f]} ms)`);
      if (errors.length) console.log("page errors:", errors.join("; "));
    }
    if (missed.length || errors.length) process.exitCode = 1;
  } finally {
    await browser?.close();
    server?.child.kill();
    rmSync(work, { recursive: true, force: true });
  }
}

await main();
