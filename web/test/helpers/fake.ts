// A scripted server and a bus driven step by step, for the request chains.
import { EventBus } from "../../src/shared/bus";
import type { PageEvents } from "../../src/shared/events";
import { Server, type Reply, type Transport } from "../../src/shared/http";

export interface Call {
  method: string;
  url: string;
  form?: FormData;
}

export function harness(answer: (call: Call) => Reply | Promise<Reply>) {
  const calls: Call[] = [];
  const alerts: string[] = [];
  const timers: { ms: number; fn: () => void }[] = [];
  const pending: (() => void)[] = [];
  const bus = new EventBus<PageEvents>((run) => pending.push(run));
  const transport: Transport = async (method, url, form, onUpload) => {
    const call = { method, url, form };
    calls.push(call);
    onUpload?.(50, 100);
    onUpload?.(100, 100);
    return answer(call);
  };
  const server = new Server(bus, (t) => alerts.push(t), transport);
  const events: [string, unknown[]][] = [];
  /** Runs posted events and settles requests until nothing moves; timers wait for `tick`. */
  const settle = async () => {
    for (let i = 0; i < 1000; i++) {
      await new Promise((r) => setImmediate(r));
      if (pending.length === 0) return;
      while (pending.length) pending.shift()!();
    }
    throw new Error("the chain did not settle");
  };
  const tick = async () => {
    const due = timers.splice(0, timers.length);
    for (const t of due) t.fn();
    await settle();
    return due.map((t) => t.ms);
  };
  const record = (...names: (keyof PageEvents)[]) => {
    for (const n of names) bus.on(n, (...args: unknown[]) => void events.push([n, args]));
  };
  return {
    bus,
    server,
    calls,
    alerts,
    events,
    record,
    settle,
    tick,
    delay: (ms: number, fn: () => void) => void timers.push({ ms, fn }),
  };
}

export function ok(body: string): Reply {
  return { status: 200, body };
}
