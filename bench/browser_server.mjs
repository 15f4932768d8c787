// What the browser benchmarks share: their command line, the built server
// started in a temporary folder on a free port of 127.0.0.1, an upload
// through its own endpoints, and the statistics they report.
import { spawn } from "node:child_process";
import { copyFileSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { createServer } from "node:net";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, "..");
const require = createRequire(join(root, "web/package.json"));
export const { chromium } = require("playwright-core");
export const webRequire = require;

export const args = process.argv.slice(2);
export const opt = (name, def) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : def;
};
export const BIN = resolve(opt("--bin", process.env.VANTOREL_BIN ?? join(root, "build/vantorel")));
export const CHROMIUM = process.env.VANTOREL_CHROMIUM ?? "/usr/bin/chromium";
export const RUNS = Number(opt("--runs", 7));

export const PASSWORD = "bench";

export const median = (a) => {
  const s = [...a].sort((x, y) => x - y);
  return s.length ? (s[(s.length - 1) >> 1] + s[s.length >> 1]) / 2 : NaN;
};

export const ms = (v) => v.toFixed(1) + " ms";

export function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.once("error", fail);
    s.listen(0, "127.0.0.1", () => {
      const p = s.address().port;
      s.close(() => ok(p));
    });
  });
}

/** The server binary copied into dir (it keeps its data beside itself) and started there. */
export async function startServer(bin, dir) {
  const exe = join(dir, "vantorel");
  copyFileSync(bin, exe);
  const port = await freePort();
  // The unattended form sets the system password at start.
  const child = spawn(exe, ["-p", String(port)], { cwd: dir, stdio: "ignore", env: { ...process.env, VANTOREL_PASSWORD: PASSWORD } });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 150; i++) {
    try {
      if ((await fetch(url + "/")).ok) return { url, child };
    } catch {
      /* not yet listening */
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  child.kill();
  throw new Error("the server did not start");
}

let users = 0;

/** Registers a new user for the browser context, which keeps the cookies. */
export async function login(ctx, url) {
  const user = "bench" + ++users;
  const r = await (await ctx.request.post(url + "/s", { multipart: { command: "login", passwd: PASSWORD, user, email: user + "@example.com" } })).json();
  if (r.result !== 0) throw new Error("login failed: " + JSON.stringify(r));
}

/** Uploads a file as a new model and waits for its conversion; the model id and the time it took. */
export async function upload(ctx, url, file, name) {
  const req = ctx.request;
  await login(ctx, url);
  const t = Date.now();
  const up = await (
    await req.post(url + "/upload", {
      multipart: { file: { name: "bench.pdm", mimeType: "application/octet-stream", buffer: readFileSync(file) }, fileid: "0", modelname: name, version: "1" },
    })
  ).json();
  if (up.result !== 0) throw new Error("upload failed: " + JSON.stringify(up));
  for (;;) {
    const p = await (await req.get(`${url}/g?fileid=${up.fileid}&dealseq=${up.dealseq}`)).json();
    if (p.state === 2) throw new Error("conversion failed: " + p.message);
    if (p.progress === 100) break;
    await new Promise((r) => setTimeout(r, 200));
  }
  return { id: up.fileid, convertMs: Date.now() - t };
}
