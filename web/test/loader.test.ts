import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { ParagraphLoader, RETRY_MS } from "../src/model/loader";
import type { PageState } from "../src/shared/page";
import { harness, ok, type Call } from "./helpers/fake";
import type { Reply } from "../src/shared/http";

function seqOf(c: Call): number {
  return Number(new URL(c.url, "http://x").searchParams.get("seq"));
}

function setup(answer: (seq: number, attempt: number) => Reply | Promise<Reply>, version = 0, versionTag = "") {
  const attempts = new Map<number, number>();
  const h = harness((c) => {
    const seq = seqOf(c);
    const n = (attempts.get(seq) ?? 0) + 1;
    attempts.set(seq, n);
    return answer(seq, n);
  });
  const state: PageState = { lang: 0, currentModel: 0, version, versionTag, comparedWith: 0, loading: false, modelOpen: true, uploadTarget: 0, uploadName: "" };
  const decoded: string[] = [];
  const bad: string[] = [];
  const refused: string[] = [];
  new ParagraphLoader({
    bus: h.bus,
    server: h.server,
    state,
    decode: (t) => void decoded.push(t),
    badStart: (t) => void bad.push(t),
    refused: (m) => void refused.push(m),
    delay: h.delay,
  });
  h.record("bload", "eload");
  return { ...h, state, decoded, bad, refused };
}

describe("paragraph chain", () => {
  test("fetches paragraphs 0..count-1 in order and decodes each", async () => {
    const t = setup((seq) => ok(seq === 0 ? "0003AAA" : seq === 1 ? "BBB" : ""));
    t.bus.post("load", 7, 2);
    await t.settle();
    assert.deepEqual(t.calls.map((c) => c.url), ["/g?fileid=7&seq=0&verseq=2", "/g?fileid=7&seq=1&verseq=2", "/g?fileid=7&seq=2&verseq=2"]);
    assert.deepEqual(t.decoded, ["AAA", "BBB"]); // the empty last paragraph is not decoded
    assert.deepEqual(t.events.map((e) => e[0]), ["bload", "eload"]);
    assert.equal(t.state.loading, false);
    assert.equal(t.state.currentModel, 7);
  });

  test("the version's tag goes into every paragraph's address of the newest version, not of an older one", async () => {
    const newest = setup((seq) => ok(seq === 0 ? "0002AAA" : ""), 0, "0badcafe");
    newest.bus.post("load", 7, 2);
    await newest.settle();
    assert.deepEqual(newest.calls.map((c) => c.url), ["/g?fileid=7&seq=0&verseq=2&tag=0badcafe", "/g?fileid=7&seq=1&verseq=2&tag=0badcafe"]);
    const older = setup((seq) => ok(seq === 0 ? "0002AAA" : ""), 4, "0badcafe");
    older.bus.post("load", 7, 2);
    await older.settle();
    assert.deepEqual(older.calls.map((c) => c.url), ["/g?fileid=7&hist=4&seq=0", "/g?fileid=7&hist=4&seq=1"]);
  });

  test("one paragraph: eload at once, the rest of paragraph 0 decoded, nothing more asked", async () => {
    const t = setup(() => ok("0001XYZ"));
    t.bus.post("load", 1, 1);
    await t.settle();
    assert.equal(t.calls.length, 1);
    assert.deepEqual(t.decoded, ["XYZ"]);
    assert.deepEqual(t.events.map((e) => e[0]), ["bload", "eload"]);
  });

  test("paragraph 0 of exactly four characters decodes nothing", async () => {
    const t = setup(() => ok("0001"));
    t.bus.post("load", 1, 1);
    await t.settle();
    assert.deepEqual(t.decoded, []);
  });

  test("a failing paragraph is asked again every 5 s and those after it wait for it", async () => {
    const t = setup((seq, attempt) => (seq === 1 && attempt <= 2 ? { status: 503, body: "" } : ok(seq === 0 ? "0004P0" : "P" + seq)));
    t.bus.post("load", 3, 9);
    await t.settle();
    assert.deepEqual(t.decoded, ["P0"]);
    assert.deepEqual(await t.tick(), [RETRY_MS]);
    assert.deepEqual(await t.tick(), [RETRY_MS]);
    assert.deepEqual(await t.tick(), []);
    assert.deepEqual(t.calls.map(seqOf), [0, 1, 2, 3, 1, 1]);
    assert.deepEqual(t.decoded, ["P0", "P1", "P2", "P3"]);
    assert.equal(t.state.loading, false);
  });

  test("several paragraphs travel at once and are decoded in order, whatever order they arrive in", async () => {
    const waiting = new Map<number, (r: Reply) => void>();
    const t = setup((seq) => new Promise((done) => waiting.set(seq, done)));
    const inFlight = () => [...waiting.keys()].sort((a, b) => a - b);
    const answer = async (...seqs: number[]) => {
      for (const seq of seqs) {
        waiting.get(seq)!(ok(seq === 0 ? "000aP0" : "P" + seq));
        waiting.delete(seq);
      }
      await t.settle();
    };
    t.bus.post("load", 5, 1);
    await t.settle();
    assert.deepEqual(inFlight(), [0], "the count comes first");
    await answer(0);
    assert.deepEqual(inFlight(), [1, 2, 3, 4, 5, 6]);
    await answer(3, 2);
    assert.deepEqual(t.decoded, ["P0"], "3 and 2 wait for 1");
    assert.equal(t.calls.length, 7, "nothing more is asked while they wait");
    await answer(1);
    assert.deepEqual(t.decoded, ["P0", "P1", "P2", "P3"]);
    assert.deepEqual(inFlight(), [4, 5, 6, 7, 8, 9]);
    await answer(9, 8, 7, 6, 5);
    assert.equal(t.state.loading, true);
    await answer(4);
    assert.deepEqual(t.decoded, ["P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"]);
    assert.deepEqual(t.calls.map(seqOf), [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
    assert.deepEqual(t.events.map((e) => e[0]), ["bload", "eload"]);
    assert.equal(t.state.loading, false);
  });

  test("449 from several paragraphs in flight: one alert, the loading ends with the flag still set", async () => {
    const t = setup((seq) => (seq === 0 ? ok("0005A") : { status: 449, body: "" }));
    t.bus.post("load", 3, 9);
    await t.settle();
    assert.deepEqual(t.alerts, ["数据被更新，请刷新重新打开"]);
    assert.deepEqual(t.calls.map(seqOf), [0, 1, 2, 3, 4]);
    assert.deepEqual(t.decoded, ["A"]);
    assert.equal(t.state.loading, true);
    assert.deepEqual(t.events.map((e) => e[0]), ["bload"]);
    assert.deepEqual(await t.tick(), []);
  });

  test("403 asks for the login and stops the chain", async () => {
    const t = setup(() => ({ status: 403, body: "" }));
    t.record("needlogin");
    t.bus.post("load", 3, 9);
    await t.settle();
    assert.deepEqual(t.events.filter((e) => e[0] === "needlogin"), [["needlogin", [1]]]);
    assert.deepEqual(await t.tick(), []);
  });

  test("a paragraph 0 without its count is reported and ends the loading", async () => {
    const t = setup(() => ok("<html>"));
    t.bus.post("load", 3, 9);
    await t.settle();
    assert.deepEqual(t.bad, ["<html>"]);
    assert.deepEqual(t.decoded, []);
    assert.equal(t.state.loading, false);
  });

  describe("an older version", () => {
    const refusal = (status: number, message: string): Reply => ({ status, body: JSON.stringify({ result: -1, message }) });

    test("is asked for by its upload, without the version that 449 guards", async () => {
      const t = setup((seq) => ok(seq === 0 ? "0002A" : "B"), 4);
      t.bus.post("load", 7, 2);
      await t.settle();
      assert.deepEqual(t.calls.map((c) => c.url), ["/g?fileid=7&hist=4&seq=0", "/g?fileid=7&hist=4&seq=1"]);
      assert.deepEqual(t.decoded, ["A", "B"]);
    });

    const cases: [what: string, reply: Reply, refused: string[], retried: boolean][] = [
      ["404 with a message: shown, not asked again", refusal(404, "没找到对应的版本"), ["没找到对应的版本"], false],
      ["422 with the converter's message", refusal(422, "读取a.pdm到XML解析器失败: x"), ["读取a.pdm到XML解析器失败: x"], false],
      ["a failure without a message is tried again", { status: 503, body: "" }, [], true],
      ["a 404 whose body is not a message is tried again", { status: 404, body: "<html>" }, [], true],
    ];
    for (const [what, reply, refused, retried] of cases) {
      test(what, async () => {
        const t = setup((_seq, attempt) => (attempt === 1 ? reply : ok("0001X")), 4);
        t.bus.post("load", 7, 2);
        await t.settle();
        assert.deepEqual(t.refused, refused);
        assert.deepEqual(await t.tick(), retried ? [RETRY_MS] : []);
        assert.equal(t.state.loading, false);
        assert.deepEqual(t.decoded, retried ? ["X"] : []);
      });
    }
  });
});
