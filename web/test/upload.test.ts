import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { deletionConfirmed } from "../src/start/deletion";
import { decodeUserName } from "../src/start/history";
import { Uploader, askFilled, extensionOk, type ProgressView } from "../src/start/upload";
import type { Reply } from "../src/shared/http";
import { harness, ok, type Call } from "./helpers/fake";

describe("file types", () => {
  const cases: [string, boolean][] = [
    ["model.ldm", true],
    ["MODEL.PDM", true],
    ["a.b.Pdm", true],
    ["model.xml", false],
    ["model", false],
    ["pdm", false],
    ["model.pdm.bak", false],
  ];
  for (const [name, want] of cases) test(name, () => assert.equal(extensionOk(name), want));
});

describe("prompts", () => {
  test("a blank answer is asked again; Cancel stops", () => {
    const answers = ["  ", "", " crm "];
    const asked: string[] = [];
    assert.equal(askFilled((q) => (asked.push(q), answers.shift() ?? null), "name?"), "crm");
    assert.equal(asked.length, 3);
    assert.equal(askFilled(() => null, "name?"), null);
  });

  test("deletion answers", () => {
    const cases: [string | null, number, boolean][] = [
      ["42", 42, true],
      [" 42 ", 42, true],
      ["043", 43, true],
      ["41", 42, false],
      [null, 0, false], // Cancel never deletes, even when the number is 0
      ["", 0, false],
      ["  ", 0, false],
      ["abc", 42, false],
    ];
    for (const [answer, n, want] of cases) assert.equal(deletionConfirmed(answer, n), want, `${answer} vs ${n}`);
  });

  test("user names stored form-encoded", () => {
    assert.equal(decodeUserName("a+b%2Bc%E5%BC%A0"), "a b+c张");
    assert.equal(decodeUserName("bad%zz"), "bad%zz");
    assert.equal(decodeUserName(undefined), "");
  });
});

function setup(answer: (c: Call) => Reply, prompts: (string | null)[] = ["crm", "1.0"], fileId = 0) {
  const h = harness(answer);
  const bars: [number, number][] = [];
  const shown: string[] = [];
  const messages: string[] = [];
  const opened: [number, string][] = [];
  let name = "kept";
  const progress: ProgressView = {
    show: () => void shown.push("show"),
    hide: () => void shown.push("hide"),
    setBar: (b, p) => void bars.push([b, p]),
  };
  const up = new Uploader({
    bus: h.bus,
    server: h.server,
    progress,
    message: (m) => void messages.push(m),
    prompt: () => (prompts.length ? prompts.shift()! : null),
    target: { fileId: () => fileId, modelName: () => name, setModelName: (n) => (name = n) },
    openModel: (id, n) => void opened.push([id, n]),
    lang: () => 0,
    delay: h.delay,
  });
  let resets = 0;
  const upload = async () => {
    h.bus.post("upfile", new FormData(), () => resets++);
    await h.settle();
  };
  return { ...h, up, bars, shown, messages, opened, upload, resets: () => resets };
}

const accepted = ok('{"result":0, "fileid":5, "dealseq":11}');

describe("upload and conversion progress", () => {
  test("both bars reach 100 and the model opens under its new name", async () => {
    const polls = ['{"state":1,"progress":30,"message":""}', '{"state":3,"progress":100,"message":""}'];
    const t = setup((c) => (c.url === "/upload" ? accepted : ok(polls.shift()!)));
    await t.upload();
    const form = t.calls[0].form!;
    assert.deepEqual([...form.keys()], ["fileid", "modelname", "version"]);
    assert.deepEqual([form.get("fileid"), form.get("modelname"), form.get("version")], ["0", "crm", "1.0"]);
    while ((await t.tick()).length) {
      /* follow the polls */
    }
    assert.deepEqual(t.calls.slice(1).map((c) => c.url), ["/g?fileid=5&dealseq=11", "/g?fileid=5&dealseq=11"]);
    assert.deepEqual(
      t.bars.filter(([b]) => b === 0).map(([, p]) => p),
      [0, 50, 99, 100],
    );
    assert.deepEqual(
      t.bars.filter(([b]) => b === 1).map(([, p]) => p),
      [0, 30, 100],
    );
    assert.deepEqual(t.opened, [[5, "crm"]]);
    assert.deepEqual(t.shown, ["show", "hide"]);
    assert.equal(t.resets(), 1);
  });

  test("a new version keeps the name chosen by the list and asks only the version", async () => {
    const t = setup((c) => (c.url === "/upload" ? ok('{"result":-1, "message":"model id 9 not exist"}') : ok("")), ["2.0"], 9);
    await t.upload();
    assert.equal(t.calls[0].form!.get("modelname"), "kept");
    assert.deepEqual(t.messages, ["model id 9 not exist"]);
    assert.deepEqual(t.shown, ["show", "hide"]);
    assert.equal(t.resets(), 1);
  });

  test("Cancel at a prompt sends nothing", async () => {
    const t = setup(() => accepted, [null]);
    await t.upload();
    assert.equal(t.calls.length, 0);
    assert.equal(t.resets(), 1);
  });

  test("an upload answered with another status closes the dialog with the status", async () => {
    const t = setup(() => ({ status: 503, body: "" }));
    await t.upload();
    assert.deepEqual(t.messages, ["Upload failed, status 503"]);
    assert.deepEqual(t.shown, ["show", "hide"]);
  });

  test("a failed conversion shows its message", async () => {
    const t = setup((c) => (c.url === "/upload" ? accepted : ok('{"state":2,"progress":100,"message":"a.pdm处理失败: x"}')));
    await t.upload();
    await t.tick();
    assert.deepEqual(t.messages, ["a.pdm处理失败: x"]);
    assert.deepEqual(t.opened, []);
  });

  test("ten failed polls in a row end the wait with the status; nine and a success do not", async () => {
    let fails = 9;
    const t = setup((c) => {
      if (c.url === "/upload") return accepted;
      if (fails-- > 0) return { status: 500, body: "" };
      return ok('{"state":1,"progress":60,"message":""}');
    });
    await t.upload();
    for (let i = 0; i < 10; i++) await t.tick();
    assert.equal(t.up.failures, 0);
    assert.deepEqual(t.messages, []);
    fails = 10;
    for (let i = 0; i < 10; i++) await t.tick();
    assert.deepEqual(t.messages, ["500"]);
    assert.equal(t.up.failures, 0);
    assert.deepEqual(await t.tick(), []); // the wait has ended
  });
});
