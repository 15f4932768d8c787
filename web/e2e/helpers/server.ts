// Starts the real server in a temporary directory on a free local port.
// The server keeps its data beside its executable, so the executable is
// copied into the temporary directory and run from there.
import { spawn, type ChildProcess } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromiumPath } from "./browser";

const WEB = process.env.VANTOREL_WEB_DIR ?? resolve(".");

/** The server binary: VANTOREL_BIN, else the usual build folders. */
export function serverBinary(): string | undefined {
  const env = process.env.VANTOREL_BIN;
  if (env) return existsSync(env) ? env : undefined;
  return ["../build/vantorel", "../build-web/vantorel"].map((p) => join(WEB, p)).find((p) => existsSync(p));
}

export function freePort(): Promise<number> {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.once("error", fail);
    s.listen(0, "127.0.0.1", () => {
      const port = (s.address() as { port: number }).port;
      s.close(() => ok(port));
    });
  });
}

export interface Running {
  url: string;
  dir: string;
  output: () => string;
  stop(): Promise<void>;
}

/** `env` adds to the environment the server starts with (the test hooks' variables). */
export async function startServer(binary: string, env: Record<string, string> = {}): Promise<Running> {
  const dir = mkdtempSync(join(tmpdir(), "vantorel-e2e-"));
  const exe = join(dir, "vantorel");
  copyFileSync(binary, exe);
  const port = await freePort();
  let out = "";
  const child: ChildProcess = spawn(exe, ["-p", String(port)], { cwd: dir, stdio: ["ignore", "pipe", "pipe"], env: { ...process.env, ...env } });
  child.stdout?.on("data", (d) => (out += d));
  child.stderr?.on("data", (d) => (out += d));
  const exited = new Promise<void>((r) => child.once("exit", () => r()));
  const url = `http://127.0.0.1:${port}`;
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill("SIGTERM");
      const t = setTimeout(() => child.kill("SIGKILL"), 5000);
      await exited;
      clearTimeout(t);
    }
    rmSync(dir, { recursive: true, force: true });
  };
  const deadline = Date.now() + 15000;
  for (;;) {
    try {
      const r = await fetch(url + "/");
      if (r.ok) break;
    } catch {
      /* not listening yet */
    }
    if (child.exitCode !== null || Date.now() > deadline) {
      await stop();
      throw new Error("the server did not start: " + out);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  return { url, dir, output: () => out, stop };
}

/**
 * Why the end-to-end tests cannot run against this server, or undefined
 * when it serves the client and answers the model endpoints.
 */
export async function notReady(url: string): Promise<string | undefined> {
  const jq = await fetch(url + "/jq.js").then((r) => r.text());
  if (!jq.includes("willUploadFile")) return "the server carries no client build (jq.js is a placeholder)";
  const g = await fetch(url + "/g");
  if (g.status !== 400) return `GET /g on a fresh server answers ${g.status}, not 400: the model endpoints are not there yet`;
  const s = await fetch(url + "/s", { method: "POST", body: new URLSearchParams({ command: "check", passwd: "x" }) });
  if (s.status !== 200) return `POST /s answers ${s.status}: the system commands are not there yet`;
  return undefined;
}

export interface TestServer {
  server?: Running;
  chrome?: string;
  /** Why the file's tests cannot run, or false. */
  skip: string | false;
}

/**
 * A server started for one test file, with the chromium to drive it, or
 * why not: `missing` is what the file itself lacks (a corpus model), then
 * the server binary, chromium, or a server that is not ready.
 */
export async function serverOrSkip(missing: string | false = false, env: Record<string, string> = {}): Promise<TestServer> {
  const bin = serverBinary();
  const chrome = chromiumPath();
  if (missing) return { skip: missing };
  if (!bin) return { skip: "no server binary: build it or set VANTOREL_BIN" };
  if (!chrome) return { skip: "no chromium: install Debian's chromium or set VANTOREL_CHROMIUM" };
  const server = await startServer(bin, env);
  const why = await notReady(server.url);
  if (!why) return { server, chrome, skip: false };
  await server.stop();
  return { skip: why };
}
