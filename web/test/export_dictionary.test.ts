// The data dictionary of corpus models in each format, and the escaping
// of awkward texts: CSV quoting read back by an RFC 4180 reader, HTML and
// Markdown that carry model texts as text.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { buildDictionary, type Dictionary } from "../src/export/dictionary";
import { csvField, dictionaryCsv, dictionaryHtml, dictionaryMarkdown } from "../src/export/dictwrite";
import { convert, corpusFiles, corpusSkip } from "./helpers/corpus";
import { decodeAll } from "./helpers/decode";

const PHYSICAL = "20-pg-views-procedures-triggers-sequences-cjk.pdm";
const LOGICAL = "17-ldm-inheritance-domains.ldm";
const PACKAGES = "13-v12-5-two-packages-3-diagrams-cjk.pdm";
const skip = corpusSkip || (![PHYSICAL, LOGICAL, PACKAGES].every((f) => corpusFiles.includes(f)) && "corpus models missing");

/** RFC 4180: fields split at commas outside quotes, "" inside quotes is one quote, records end at CRLF. */
function readCsv(text: string): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let field = "";
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        i++;
      } else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ",") {
      row.push(field);
      field = "";
    }
    else if (c === "\r" && text[i + 1] === "\n") {
      row.push(field);
      rows.push(row);
      row = [];
      field = "";
      i++;
    } else field += c;
  }
  return rows;
}

/** Ids the HTML defines and the targets its links name. */
function anchors(html: string) {
  return {
    ids: new Set([...html.matchAll(/ id="([^"]+)"/g)].map((m) => m[1])),
    links: [...html.matchAll(/ href="#([^"]+)"/g)].map((m) => m[1]),
  };
}

const AWKWARD = ['a,b', 'say "hi"', "two\nlines", "<script>&amp;</script>", "a|b"];

/** A dictionary of one table whose texts need escaping in every format. */
function awkward(): Dictionary {
  const rows = AWKWARD.map((t, i) => [`C${i}`, t, "varchar(10)", "10", "", "", "", "", t]);
  return {
    title: "Data dictionary: <M>",
    packages: [{ anchor: "p1", path: "M & N", groups: [{ anchor: "p1-table", title: "Tables", objects: [{ anchor: "o2", name: "<T>", code: "T", comment: "x<y", facts: [], lists: [{ title: "Columns", headers: ["Code", "Name", "Data type", "Length", "Mandatory", "Primary", "Foreign", "Default", "Comment"], rows }], sql: [["Query", "select '<a>' from t where x < 1"]] }] }] }],
    flat: { headers: ["Package", "Table", "Table name", "Code", "Name", "Data type", "Length", "Mandatory", "Primary", "Foreign", "Default", "Comment"], rows: rows.map((r) => ["M & N", "T", "<T>", ...r]) },
  };
}

describe("data dictionary formats", () => {
  test("CSV fields are quoted only when they hold a comma, a quote or a line break", () => {
    const cases: [string, string][] = [
      ["plain", "plain"],
      ["a,b", '"a,b"'],
      ['say "hi"', '"say ""hi"""'],
      ["two\nlines", '"two\nlines"'],
      ["cr\r", '"cr\r"'],
      ["中文", "中文"],
      ["", ""],
    ];
    for (const [v, want] of cases) assert.equal(csvField(v), want, JSON.stringify(v));
  });

  test("CSV: byte-order mark, CRLF records, every awkward text read back as it was", () => {
    const d = awkward();
    const csv = dictionaryCsv(d);
    assert.equal(csv[0], "\ufeff");
    assert.deepEqual(readCsv(csv.slice(1)), [d.flat.headers, ...d.flat.rows]);
  });

  test("HTML and Markdown carry model texts as text", () => {
    const html = dictionaryHtml(awkward(), "en");
    assert.ok(!html.includes("<script>") && !html.includes("<T>") && !html.includes("<M>"));
    assert.ok(html.includes("&lt;script&gt;&amp;amp;&lt;/script&gt;"));
    assert.ok(html.includes("select &#39;&lt;a&gt;&#39; from t where x &lt; 1"));
    assert.ok(html.includes("two<br>lines"));
    const md = dictionaryMarkdown(awkward());
    assert.ok(!md.includes("<script>") && !md.includes("<T>"));
    // Every row of a table has as many cells as its header: pipes in texts are escaped.
    const table = md.split("\n").filter((l) => /^\| C\d/.test(l));
    assert.equal(table.length, AWKWARD.length);
    for (const l of table) assert.equal(l.split(/(?<!\\)\|/).length, 11, l);
    // SQL stays as written inside its fence.
    assert.ok(md.includes("```sql\nselect '<a>' from t where x < 1\n```"));
  });
});

describe("data dictionary of corpus models", { skip }, () => {
  test("a physical model: tables with columns, keys, views with SQL, references, procedures, sequences; links resolve", () => {
    const { store } = decodeAll(convert(PHYSICAL));
    const d = buildDictionary(store, 0);
    const groups = new Map(d.packages.flatMap((p) => p.groups).map((g) => [g.title, g.objects]));
    assert.deepEqual([...groups.keys()], ["Tables", "Views", "References", "Procedures", "Sequences"]);
    const tables = [...store.objects.values()].filter((o) => o.kind === "table");
    assert.equal(groups.get("Tables")!.length, tables.length);
    assert.ok(groups.get("Views")!.every((v) => v.sql.length === 1 && /select/i.test(v.sql[0][1])));
    assert.ok(groups.get("Procedures")!.some((p) => p.sql.length === 1));

    const csv = readCsv(dictionaryCsv(d).slice(1));
    assert.equal(csv.length - 1, tables.reduce((n, t) => n + (t.kind === "table" ? t.columns.length : 0), 0));
    assert.ok(csv.every((r) => r.length === 12));

    const html = dictionaryHtml(d, "en");
    const { ids, links } = anchors(html);
    assert.ok(links.length > tables.length);
    assert.deepEqual(links.filter((l) => !ids.has(l)), []);
    const md = dictionaryMarkdown(d);
    for (const g of groups.values()) for (const o of g) assert.ok(md.includes(`<a id="${o.anchor}"></a>`));
  });

  test("a logical model: entities with attributes and identifiers, relationships, inheritances with their children", () => {
    const { store } = decodeAll(convert(LOGICAL));
    const d = buildDictionary(store, 1);
    const groups = new Map(d.packages.flatMap((p) => p.groups).map((g) => [g.title, g.objects]));
    assert.ok(groups.has("实体") && groups.has("继承"), [...groups.keys()].join());
    const inh = groups.get("继承")!;
    assert.ok(inh.every((i) => i.facts.find((f) => f[0] === "子实体")![1] !== ""));
    assert.equal(d.flat.headers[1], "实体");
    const entities = [...store.objects.values()].filter((o) => o.kind === "entity");
    assert.equal(d.flat.rows.length, entities.reduce((n, e) => n + (e.kind === "entity" ? e.attributes.length : 0), 0));
  });

  test("one package's dictionary holds that package and the packages below it, no other", () => {
    const { store } = decodeAll(convert(PACKAGES));
    const root = store.root!;
    const child = store.package(root.children[0])!;
    const whole = buildDictionary(store, 0);
    const one = buildDictionary(store, 0, child.id);
    assert.ok(one.packages.length >= 1 && one.packages.length < whole.packages.length);
    assert.equal(one.packages[0].anchor, "p" + child.id);
    const codes = new Set(one.flat.rows.map((r) => r[1]));
    for (const c of codes) assert.ok(whole.flat.rows.some((r) => r[1] === c));
    assert.ok(one.flat.rows.length < whole.flat.rows.length);
  });
});
