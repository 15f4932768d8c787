import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { EventBus } from "../src/shared/bus";

interface TestEvents {
  e: [x?: string];
  k: [];
  a: [];
  b: [];
  c: [];
  d: [];
}

/** A bus whose "later" runs only when the test says so. */
function manualBus() {
  const pending: (() => void)[] = [];
  const bus = new EventBus<TestEvents>((run) => pending.push(run));
  const flush = () => {
    while (pending.length) pending.shift()!();
  };
  return { bus, flush };
}

describe("event bus", () => {
  test("send delivers at once, in order of subscription", () => {
    const { bus } = manualBus();
    const got: string[] = [];
    bus.on("e", (x) => void got.push("a" + x));
    bus.on("e", (x) => void got.push("b" + x));
    bus.send("e", "1");
    assert.deepEqual(got, ["a1", "b1"]);
  });

  test("post delivers after the current step, in order of posting", () => {
    const { bus, flush } = manualBus();
    const got: string[] = [];
    bus.on("e", (x) => void got.push(x ?? ""));
    bus.post("e", "first");
    bus.post("e", "second");
    got.push("now");
    flush();
    assert.deepEqual(got, ["now", "first", "second"]);
  });

  test("offer goes newest first and stops at the first claim", () => {
    const { bus, flush } = manualBus();
    const got: string[] = [];
    bus.on("k", () => void got.push("old"));
    bus.on("k", () => {
      got.push("claims");
      return true;
    });
    bus.on("k", () => {
      got.push("newest");
      return false;
    });
    bus.offer("k");
    assert.deepEqual(got, []);
    flush();
    assert.deepEqual(got, ["newest", "claims"]);
  });

  test("removal by handle, by name and by handler", () => {
    const { bus } = manualBus();
    const got: string[] = [];
    const h = () => void got.push("h");
    const s1 = bus.on("a", () => void got.push("s1"));
    bus.on("a", h);
    bus.on("b", h);
    bus.on("c", () => void got.push("c"));
    assert.ok(s1.seq < bus.on("d", () => {}).seq);
    bus.off(s1);
    bus.send("a");
    bus.off(h);
    bus.send("a");
    bus.send("b");
    bus.off("c");
    bus.send("c");
    assert.deepEqual(got, ["h"]);
  });

  test("a handler removed by an earlier one in the same round is not called", () => {
    const { bus } = manualBus();
    const got: string[] = [];
    // eslint-disable-next-line prefer-const
    let second: ReturnType<typeof bus.on>;
    bus.on("e", () => {
      got.push("first");
      bus.off(second);
    });
    second = bus.on("e", () => void got.push("second"));
    bus.send("e");
    assert.deepEqual(got, ["first"]);
  });

  test("a failing handler does not stop the others", () => {
    const { bus } = manualBus();
    const got: string[] = [];
    const err = console.error;
    console.error = () => {};
    try {
      bus.on("e", () => {
        throw new Error("boom");
      });
      bus.on("e", () => void got.push("ok"));
      bus.send("e");
    } finally {
      console.error = err;
    }
    assert.deepEqual(got, ["ok"]);
  });
});
