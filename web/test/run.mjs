// Compiles tests with esbuild and runs them with node's test runner.
//   node test/run.mjs [filter...]          the unit tests in test/
//   node test/run.mjs --e2e [filter...]    the end-to-end tests in e2e/
import { build } from "esbuild";
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const e2e = process.argv[2] === "--e2e";
const here = join(dirname(fileURLToPath(import.meta.url)), e2e ? "../e2e" : ".");
const only = process.argv.slice(e2e ? 3 : 2);
const tests = readdirSync(here)
  .filter((f) => f.endsWith(".test.ts"))
  .filter((f) => only.length === 0 || only.some((o) => f.includes(o)))
  .sort();
// Inside node_modules, so the compiled tests find the packages they import.
const cache = join(here, "..", "node_modules", ".cache");
mkdirSync(cache, { recursive: true });
const out = mkdtempSync(join(cache, "vantorel-tests-"));
try {
  await build({
    entryPoints: tests.map((f) => join(here, f)),
    outdir: out,
    outExtension: { ".js": ".mjs" },
    bundle: true,
    platform: "node",
    format: "esm",
    target: "node20",
    sourcemap: "inline",
    packages: "external",
    logLevel: "warning",
  });
  const files = readdirSync(out).filter((f) => f.endsWith(".mjs")).map((f) => join(out, f));
  // End-to-end files each start a server and a browser: one file at a time.
  const conc = e2e ? ["--test-concurrency=1"] : [];
  const r = spawnSync(process.execPath, ["--enable-source-maps", "--test", ...conc, "--test-reporter=spec", ...files], {
    stdio: "inherit",
    env: { ...process.env, VANTOREL_WEB_DIR: join(here, "..") },
  });
  process.exitCode = r.status ?? 1;
} finally {
  rmSync(out, { recursive: true, force: true });
}
