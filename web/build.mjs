// Bundles the client: node build.mjs <output folder>
//   jq.js       the start screen, login and upload, small and self-sufficient
//   dm.js       the model view and everything it needs
//   ex.js       exports and print, loaded by the model view on first use
//   index.html  the page; the first script builds the rest of it
import { build } from "esbuild";
import { copyFileSync, mkdirSync, readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const out = process.argv[2];
if (!out) {
  console.error("usage: node build.mjs <output folder>");
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const epoch = Number(process.env.SOURCE_DATE_EPOCH);
const date = (Number.isFinite(epoch) && epoch > 0 ? new Date(epoch * 1000) : new Date()).toISOString().slice(0, 10);
mkdirSync(resolve(out), { recursive: true });
// The type check and the bundles hold the code to one language level, the one tsconfig.json names.
const { target } = JSON.parse(readFileSync(join(here, "tsconfig.json"), "utf8")).compilerOptions;

const common = {
  bundle: true,
  minify: true,
  format: "iife",
  target: [target.toLowerCase()],
  legalComments: "none",
  logLevel: "warning",
  define: { __BUILD_DATE__: JSON.stringify(date) },
};

try {
  await Promise.all([
    build({ ...common, entryPoints: [join(here, "src/start/main.ts")], outfile: join(resolve(out), "jq.js") }),
    build({ ...common, entryPoints: [join(here, "src/model/main.ts")], outfile: join(resolve(out), "dm.js") }),
    build({ ...common, entryPoints: [join(here, "src/export/main.ts")], outfile: join(resolve(out), "ex.js") }),
  ]);
  copyFileSync(join(here, "src/page/index.html"), join(resolve(out), "index.html"));
} catch {
  process.exit(1); // esbuild has printed the errors
}
