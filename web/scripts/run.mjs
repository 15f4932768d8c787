// Bundles one of the scripts here for node and runs it with the remaining
// arguments and the same node options:
//   node scripts/run.mjs store_dump <output folder> [converter]
//   node [--expose-gc] scripts/run.mjs decode_speed <paragraphs.json> [runs]
import { build } from "esbuild";
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const [name, ...args] = process.argv.slice(2);
if (!name) {
  console.error("usage: node scripts/run.mjs <script name> [arguments]");
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const cache = join(here, "..", "node_modules", ".cache");
mkdirSync(cache, { recursive: true });
const out = mkdtempSync(join(cache, "vantorel-script-"));
try {
  const file = join(out, name + ".mjs");
  await build({ entryPoints: [join(here, name + ".ts")], outfile: file, bundle: true, platform: "node", format: "esm", target: "node20", logLevel: "warning" });
  const r = spawnSync(process.execPath, [...process.execArgv, file, ...args], { stdio: "inherit" });
  process.exitCode = r.status ?? 1;
} finally {
  rmSync(out, { recursive: true, force: true });
}
