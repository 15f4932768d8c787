import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { deletionConfirmed } from "../src/start/deletion";
import { decodeUserName } from "../src/start/history";
import { EMPTY_FILE, fileProblem, headText, modelHead, nextVersion, NOT_MODEL, NOT_XML, prefill, WRONG_TYPE, type ModelHead, type Prefill } from "../src/start/filecheck";
import { visibleRows, type ModelInfo, type Sorting } from "../src/start/modellist";
import { Uploader, type ProgressView } from "../src/start/upload";
import type { Labels } from "../src/shared/lang";
import type { Reply } from "../src/shared/http";
import { harness, ok, type Call } from "./helpers/fake";

const MODEL_HEAD = `<?xml version="1.0" encoding="UTF-8"?>
<?PowerDesigner signature="PDM_DATA_MODEL_XML" version="16.5.0"?>
<Model xmlns:a="attribute" xmlns:c="collection" xmlns:o="object">
<o:RootObject Id="o1">
<c:Children>
<o:Model Id="o2">
<a:Name>Sales &amp; Stock</a:Name>
<a:Code>SALES</a:Code>
<a:ModelOptionsText>[ModelOptions]
</a:ModelOptionsText>
<a:Version>2.3</a:Version>
<c:Tables>
<o:Table Id="o3">
<a:Name>Orders</a:Name>
<a:Version>9</a:Version>
`;

const bytes = (s: string) => new TextEncoder().encode(s);

describe("the file check before an upload", () => {
  const cases: [what: string, file: string, head: Uint8Array, want: Labels | undefined][] = [
    ["a model", "crm.pdm", bytes(MODEL_HEAD), undefined],
    ["an upper-case extension", "CRM.LDM", bytes(MODEL_HEAD), undefined],
    ["a model after a byte order mark", "crm.pdm", bytes("\uFEFF" + MODEL_HEAD), undefined],
    ["a UTF-16 model", "crm.pdm", new Uint8Array([0xff, 0xfe, ...[...'<?xml?><o:Model Id="o2">'].flatMap((c) => [c.charCodeAt(0), 0])]), undefined],
    ["XML that is not a model", "crm.pdm", bytes('<?xml version="1.0"?><Report><o:Table Id="o1"/></Report>'), NOT_MODEL],
    ["an element named like the model's but longer", "crm.pdm", bytes("<?xml?><o:ModelOptions/>"), NOT_MODEL],
    ["a binary", "crm.pdm", new Uint8Array([0x50, 0x4b, 0x03, 0x04, 0, 0, 0xff, 0x10]), NOT_XML],
    ["an empty file", "crm.pdm", new Uint8Array(0), EMPTY_FILE],
    ["another extension", "crm.xml", bytes(MODEL_HEAD), WRONG_TYPE],
    ["a conceptual model's extension", "crm.cdm", bytes(MODEL_HEAD), WRONG_TYPE],
    ["a name without a dot", "pdm", bytes(MODEL_HEAD), WRONG_TYPE],
    ["a backup's extension", "crm.pdm.bak", bytes(MODEL_HEAD), WRONG_TYPE],
  ];
  for (const [what, file, head, want] of cases) {
    test(what, () => assert.equal(fileProblem(file, head.length, headText(head)), want));
  }
});

describe("what the upload form offers", () => {
  test("the model element's own name, code and version, not a table's", () => {
    assert.deepEqual(modelHead(MODEL_HEAD), { name: "Sales & Stock", code: "SALES", version: "2.3" });
    // A version past the read part, or none at all, is not made up.
    assert.deepEqual(modelHead(MODEL_HEAD.slice(0, MODEL_HEAD.indexOf("<a:Version>"))), { name: "Sales & Stock", code: "SALES", version: undefined });
    assert.deepEqual(modelHead("<?xml?><Report/>"), {});
  });

  test("name and version for a new model and for an update", () => {
    const head = modelHead(MODEL_HEAD);
    const cases: [what: string, file: string, head: ModelHead, update: { name: string; version: string } | undefined, want: Prefill][] = [
      ["new: the file's model", "x.pdm", head, undefined, { name: "Sales & Stock", version: "2.3" }],
      ["new: no model name, so the file name", "orders.v2.pdm", {}, undefined, { name: "orders.v2", version: "1.0" }],
      ["update: the file's own version", "x.pdm", head, { name: "crm", version: "2.2" }, { name: "crm", version: "2.3" }],
      ["update: a file still at the newest version", "x.pdm", head, { name: "crm", version: "2.3" }, { name: "crm", version: "2.4" }],
      ["update: no version in the file", "x.pdm", {}, { name: "crm", version: "1.9" }, { name: "crm", version: "1.10" }],
    ];
    for (const [what, file, h, update, want] of cases) assert.deepEqual(prefill(file, h, update), want, what);
  });

  test("the next version counts up the last number", () => {
    const cases: [string, string][] = [
      ["1.0", "1.1"],
      ["2", "3"],
      ["v1.9", "v1.10"],
      ["1.09", "1.10"],
      ["1.0-beta", "1.1-beta"],
      ["99999999999999999999", "100000000000000000000"],
      ["draft", ""],
      ["", ""],
    ];
    for (const [v, want] of cases) assert.equal(nextVersion(v), want, v);
  });
});

describe("the rows of the model list", () => {
  const list: ModelInfo[] = [
    { id: 4, name: "crm", version: "2.0", state: 1, user: "Ann+Lee", time: "2027-01-02 09:00:00" },
    { id: 7, name: "Billing", version: "1.0", state: 0, user: "%E5%BC%A0%E4%B8%89", time: "2027-01-03 10:00:00" },
    { id: 9, name: "archive", version: "0.9", state: 2, user: "bob", time: "2026-12-30 08:00:00" },
  ];
  const cases: [what: string, filter: string, sorting: Sorting, want: [n: number, id: number][]][] = [
    ["the server's order, numbered", "", { descending: false }, [[1, 4], [2, 7], [3, 9]]],
    ["by name, case aside", "", { key: "name", descending: false }, [[3, 9], [2, 7], [1, 4]]],
    ["by name, reversed", "", { key: "name", descending: true }, [[1, 4], [2, 7], [3, 9]]],
    ["newest first", "", { key: "time", descending: true }, [[2, 7], [1, 4], [3, 9]]],
    ["filtered by name, any case", "BILL", { descending: false }, [[2, 7]]],
    ["filtered by the decoded uploader", "张三", { descending: false }, [[2, 7]]],
    ["filtered by version, keeping the numbers", "0.9", { descending: false }, [[3, 9]]],
    ["nothing matches", "zzz", { descending: false }, []],
  ];
  for (const [what, filter, sorting, want] of cases) {
    test(what, () => assert.deepEqual(visibleRows(list, filter, sorting).map(({ n, m }) => [n, m.id]), want));
  }
});

describe("answers the list and the deletion read", () => {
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

function setup(answer: (c: Call) => Reply, fileId = 0) {
  const h = harness(answer);
  const bars: [number, number][] = [];
  const shown: string[] = [];
  const messages: string[] = [];
  const failedNew: [string, number][] = [];
  const running: boolean[] = [];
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
    target: { fileId: () => fileId, modelName: () => name, setModelName: (n) => (name = n) },
    hooks: {
      running: (on) => void running.push(on),
      failedNew: (m, id) => void failedNew.push([m, id]),
      progress: () => {},
    },
    openModel: (id, n) => void opened.push([id, n]),
    lang: () => 0,
    delay: h.delay,
  });
  let resets = 0;
  const upload = async (modelName = "crm", version = "1.0") => {
    const form = new FormData();
    form.append("file", new Blob(["<o:Model>"]), "crm.pdm");
    form.append("fileid", String(fileId));
    form.append("modelname", modelName);
    form.append("version", version);
    h.bus.post("upfile", form, () => resets++);
    await h.settle();
  };
  return { ...h, up, bars, shown, messages, failedNew, running, opened, upload, resets: () => resets };
}

const accepted = ok('{"result":0, "fileid":5, "dealseq":11}');

describe("upload and conversion progress", () => {
  test("both bars reach 100, the first polls come soon, and the model opens under its new name", async () => {
    const polls = [30, 30, 60, 60, 100].map((p) => `{"state":${p < 100 ? 1 : 3},"progress":${p},"message":""}`);
    const t = setup((c) => (c.url === "/upload" ? accepted : ok(polls.shift()!)));
    await t.upload();
    const form = t.calls[0].form!;
    assert.deepEqual([...form.keys()], ["file", "fileid", "modelname", "version"]);
    assert.deepEqual([form.get("fileid"), form.get("modelname"), form.get("version")], ["0", "crm", "1.0"]);
    const waits: number[] = [];
    for (let w = await t.tick(); w.length; w = await t.tick()) waits.push(...w);
    assert.deepEqual(waits, [100, 200, 500, 500, 500]);
    assert.equal(t.calls.length, 6);
    assert.ok(t.calls.slice(1).every((c) => c.url === "/g?fileid=5&dealseq=11"));
    assert.deepEqual(t.running, [true, false]);
    assert.deepEqual(
      t.bars.filter(([b]) => b === 0).map(([, p]) => p),
      [0, 50, 99, 100],
    );
    assert.deepEqual(
      t.bars.filter(([b]) => b === 1).map(([, p]) => p),
      [0, 30, 30, 60, 60, 100],
    );
    assert.deepEqual(t.opened, [[5, "crm"]]);
    assert.deepEqual(t.shown, ["show", "hide"]);
    assert.equal(t.resets(), 1);
  });

  test("a refused upload shows the server's message, with nothing to remove", async () => {
    const t = setup((c) => (c.url === "/upload" ? ok('{"result":-1, "message":"model id 9 not exist"}') : ok("")), 9);
    await t.upload("kept", "2.0");
    assert.equal(t.calls[0].form!.get("fileid"), "9");
    // Shown in the page's language (English here).
    assert.deepEqual(t.messages, ["Model 9 does not exist"]);
    assert.deepEqual(t.failedNew, []);
    assert.deepEqual(t.shown, ["show", "hide"]);
    assert.deepEqual(t.running, [true, false]);
    assert.equal(t.resets(), 1);
  });

  test("an upload answered with another status closes the dialog with the status", async () => {
    const t = setup(() => ({ status: 503, body: "" }));
    await t.upload();
    assert.deepEqual(t.messages, ["Upload failed, status 503"]);
    assert.deepEqual(t.shown, ["show", "hide"]);
  });

  test("a failed conversion of a new model offers its removal; of a new version only says so", async () => {
    const failed = ok('{"state":2,"progress":100,"message":"a.pdm处理失败: x"}');
    const fresh = setup((c) => (c.url === "/upload" ? accepted : failed));
    await fresh.upload();
    await fresh.tick();
    assert.deepEqual(fresh.failedNew, [["Processing a.pdm failed: x", 5]]);
    assert.deepEqual(fresh.messages, []);
    assert.deepEqual(fresh.opened, []);
    assert.deepEqual(fresh.running, [true, false]);

    const update = setup((c) => (c.url === "/upload" ? ok('{"result":0, "fileid":9, "dealseq":3}') : failed), 9);
    await update.upload("kept", "2.0");
    await update.tick();
    assert.deepEqual(update.messages, ["Processing a.pdm failed: x"]);
    assert.deepEqual(update.failedNew, []);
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
    assert.deepEqual(t.failedNew, [["500", 5]]);
    assert.equal(t.up.failures, 0);
    assert.deepEqual(await t.tick(), []); // the wait has ended
  });

  test("a poll the page takes itself (the login panel) ends the wait and leaves nothing shown or armed", async () => {
    const t = setup((c) => (c.url === "/upload" ? accepted : { status: 403, body: "" }));
    await t.upload();
    await t.tick();
    assert.deepEqual(t.shown, ["show", "hide"]);
    assert.deepEqual(t.running, [true, false]);
    assert.deepEqual(t.messages, []);
    assert.deepEqual(t.failedNew, []);
    assert.deepEqual(await t.tick(), []);
  });

  test("a refused upload after a good one offers no removal of the earlier model", async () => {
    let refuse = false;
    const t = setup((c) => {
      if (c.url === "/upload") return refuse ? { status: 503, body: "" } : accepted;
      return ok('{"state":3,"progress":100,"message":""}');
    });
    await t.upload();
    await t.tick();
    refuse = true;
    await t.upload();
    assert.deepEqual(t.failedNew, []);
    assert.deepEqual(t.messages, ["Upload failed, status 503"]);
  });
});
