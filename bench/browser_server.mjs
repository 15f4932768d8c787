// What the browser benchmarks share: their options (--bin, else
// VANTOREL_BIN, else build/vantorel; VANTOREL_CHROMIUM), the web client's
// packages, and the real server, started on a free port of 127.0.0.1 in a
// folder of its own, logged into and given a model.
import { spawn } from "node:child_process";
import { copyFileSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { createServer } from "node:net";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "..");
/** Loads a package of the web client (playwright-core, esbuild). */
export const webRequire = createRequire(join(root, "web/package.json"));

export const args = process.argv.slice(2);
export const opt = (name, def) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : def;
};
export const BIN = resolve(opt("--bin", process.env.VANTOREL_BIN ?? join(root, "build/vantorel")));
export const CHROMIUM = process.env.VANTOREL_CHROMIUM ?? "/usr/bin/chromium";

export const median = (a) => {
  const s = [...a].sort((x, y) => x - y);
  return s.length ? (s[(s.length - 1) >> 1] + s[s.length >> 1]) / 2 : NaN;
};

function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.once("error", fail);
    s.listen(0, "127.0.0.1", () => {
      const p = s.address().port;
      s.close(() => ok(p));
    });
  });
}

export async function startServer(dir, bin) {
  const exe = join(dir, "vantorel");
  copyFileSync(bin, exe);
  const port = await freePort();
  // The unattended form sets the system password at start.
  const child = spawn(exe, ["-p", String(port)], { cwd: dir, stdio: "ignore", env: { ...process.env, VANTOREL_PASSWORD: "bench" } });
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

export async function upload(ctx, url, file, name) {
  const req = ctx.request;
  const login = await (await req.post(url + "/s", { multipart: { command: "login", passwd: "bench", user: "bench", email: "bench@example.com" } })).json();
  if (login.result !== 0) throw new Error("login failed: " + JSON.stringify(login));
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
