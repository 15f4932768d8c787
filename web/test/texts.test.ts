import assert from "node:assert/strict";
import { describe, test } from "node:test";
import {
  Attribute,
  Column,
  Domain,
  Entity,
  Identifier,
  Key,
  ModelStore,
  Package,
  Reference,
  Relationship,
  Table,
  View,
  attributeValue,
  columnValue,
  deleteConstraintText,
  dimensionalText,
  generateText,
  highlightSql,
  identifierLabel,
  identifierMembers,
  keyLabel,
  numberText,
  packagePath,
  parentText,
  referenceCardinality,
  relationshipCardinality,
  updateConstraintText,
  usageText,
} from "../src/decode";
import { buildCheck } from "../src/decode/check";
import { TAG } from "../src/decode/format";

function attr(flags: number, f: { [tag: number]: string | number }, domain?: Domain): Attribute {
  const a = new Attribute(1, flags);
  for (const [t, v] of Object.entries(f)) a.f[Number(t)] = v;
  if (domain) a.domain = domain;
  a.check = buildCheck(a, TAG.attribute, false);
  return a;
}

function col(flags: number, f: { [tag: number]: string | number }, domain?: Domain): Column {
  const c = new Column(1, flags);
  for (const [t, v] of Object.entries(f)) c.f[Number(t)] = v;
  if (domain) c.domain = domain;
  c.check = buildCheck(c, TAG.column, true);
  return c;
}

describe("check texts", () => {
  const cases: [string, Attribute | Column, string, string][] = [
    ["nothing", attr(0, {}), "", ""],
    ["low value and upper case", attr(0, { 7: "5", 10: 1 }), "<b>LowValue</b>:5<br><b>Uppercase</b><br>", "<b>最小值</b>:5<br><b>Uppercase</b><br>"],
    [
      "all bounds and flags",
      attr(0, { 7: "1", 8: "9", 9: "3", 10: 4, 11: 1, 12: 1 }),
      "<b>LowValue</b>:1<br><b>HighValue</b>:9<br><b>DefaultValue</b>:3<br><b>Title case</b><br><b>CanNotModify</b><br><b>NoSpace</b><br>",
      "<b>最小值</b>:1<br><b>最大值</b>:9<br><b>默认值</b>:3<br><b>Title case</b><br><b>不可修改</b><br><b>不能有空格</b><br>",
    ],
    ["column fields sit one tag later", col(0, { 8: "a", 11: 2 }), "<b>LowValue</b>:a<br><b>Lowercase</b><br>", "<b>最小值</b>:a<br><b>Lowercase</b><br>"],
  ];
  for (const [name, rec, en, zh] of cases) {
    test(name, () => assert.deepEqual(rec.check, [en, zh]));
  }

  test("the colon of the value list heading: outside bold for attributes, inside for columns", () => {
    const a = new Attribute(1, 0);
    a.values = [["1", "one"]];
    const c = new Column(1, 0);
    c.values = [["1", "one"]];
    assert.equal(buildCheck(a, TAG.attribute, false)[0], "<b>Value list</b>:<br>1&nbsp;(one)<br>");
    assert.equal(buildCheck(c, TAG.column, true)[1], "<b>取值列表:</b><br>1&nbsp;(one)<br>");
  });
});

describe("value for code", () => {
  const dom = new Domain(7);
  dom.f[0] = "Money";
  dom.f[1] = "MNY";
  const noCode = new Domain(8);
  noCode.f[0] = "Plain";

  const attrCases: [string, Attribute, number, string][] = [
    ["field present", attr(0, { 0: "Name" }), 0, "Name"],
    ["domain name", attr(0, {}, dom), 16, "Money"],
    ["no domain name", attr(0, {}), 16, ""],
    ["check text", attr(0, { 7: "1" }), 17, "<b>LowValue</b>:1<br>"],
    ["data type from domain code", attr(0, { 4: "int" }, dom), 63, "MNY"],
    ["data type without domain", attr(0, { 4: "int" }), 63, "int"],
    ["data type from a domain without code", attr(0, { 4: "int" }, noCode), 63, "int"],
    // Shown as nothing, not as a word that reads like a type.
    ["no data type", attr(0, {}), 4, ""],
    ["no data type for 63", attr(0, {}), 63, ""],
    ["mandatory", attr(1, {}), 62, "&lt;M&gt;"],
    ["not mandatory", attr(0, {}), 62, ""],
    ["primary", attr(4, {}), 61, "&lt;pi&gt;"],
    ["foreign", attr(2, {}), 61, "&lt;fi&gt;"],
    ["both", attr(6, {}), 61, "&lt;pi,fi&gt;"],
    ["other absent", attr(0, {}), 9, ""],
  ];
  for (const [name, a, code, want] of attrCases) {
    test(`attribute: ${name}`, () => assert.equal(attributeValue(a, code, 0), want));
  }

  const colCases: [string, Column, number, string][] = [
    ["stereotype in guillemets", col(0, { 2: "st" }), 2, "&lt;&lt;st&gt;&gt;"],
    ["zero is empty", col(0, { 6: 0 }), 6, ""],
    ["number", col(0, { 6: 10 }), 6, "10"],
    ["identity beats mandatory", col(8 | 1, {}), 62, "identity"],
    ["mandatory", col(1, {}), 62, "not null"],
    ["neither", col(0, {}), 62, "null"],
    ["primary key", col(4, {}), 61, "&lt;pk&gt;"],
    ["foreign key", col(2, {}), 61, "&lt;fk&gt;"],
    ["both keys", col(6, {}), 61, "&lt;pk,fk&gt;"],
    ["domain code", col(0, { 5: "int" }, dom), 63, "MNY"],
    ["data type", col(0, { 5: "int" }), 63, "int"],
    ["no data type", col(0, {}), 5, ""],
    ["no data type for 63", col(0, {}), 63, ""],
    ["chinese check text", col(0, { 8: "1" }), 17, "<b>最小值</b>:1<br>"],
  ];
  for (const [name, c, code, want] of colCases) {
    test(`column: ${name}`, () => assert.equal(columnValue(c, code, code === 17 ? 1 : 0), want));
  }
});

describe("sql highlighting", () => {
  const cases: [string, string][] = [
    ["SELECT a FROM t", '<span class="sqlkey">select </span> a FROM t '],
    ["x\tdeclare\ty", 'x\t<span class="sqlkey">declare </span>\ty '],
    ["reset x", 're<span class="sqlkey">set </span> x '], // inside a word too
    ["selected", "selected "], // no blank after the keyword
    ["create or replace procedure p", '<span class="sqlkey">create or replace procedure </span> p '],
    ["", " "],
  ];
  for (const [input, want] of cases) {
    test(JSON.stringify(input), () => assert.equal(highlightSql(input), want));
  }
});

describe("derived texts", () => {
  const store = new ModelStore();
  const root = new Package(1, 0);
  root.f[0] = "Model";
  const sub = new Package(2, 1);
  sub.f[0] = "Sales";
  const subsub = new Package(3, 2);
  subsub.f[0] = "EU";
  const parent = new Entity(10, 1);
  parent.f[0] = "Base";
  for (const o of [root, sub, subsub, parent]) store.add(o);
  store.root = root;

  test("package path and parent", () => {
    const e = new Entity(11, 3);
    assert.equal(packagePath(store, e), "Sales/EU/");
    assert.equal(packagePath(store, new Entity(12, 1)), "");
    e.f[6] = 10;
    assert.equal(parentText(store, e), "Base");
    e.f[6] = 99;
    assert.equal(parentText(store, e), "[ERROR]");
    assert.equal(parentText(store, new Entity(13, 1)), "");
  });

  test("numbers, generate and dimensional types", () => {
    const t = new Table(20, 1);
    assert.equal(numberText(t), "");
    assert.equal(generateText(t), "Y");
    t.f[5] = 7;
    t.f[8] = 0;
    assert.equal(numberText(t), "7");
    assert.equal(generateText(t), "N");
    const v = new View(21, 1);
    assert.equal(dimensionalText(v, 0), "");
    v.f[4] = 1;
    assert.equal(dimensionalText(v, 1), "事实表");
    t.f[7] = 2;
    assert.equal(dimensionalText(t, 0), "Dimension");
    assert.equal(usageText(v, 1), "仅查询");
    v.f[6] = 2;
    assert.equal(usageText(v, 0), "with check options");
  });

  test("reference texts", () => {
    const r = new Reference(30);
    assert.deepEqual([referenceCardinality(r), updateConstraintText(r, 0), deleteConstraintText(r, 1)], ["0..1", "none", "无"]);
    r.f[6] = 3;
    r.f[7] = 1;
    r.f[8] = 3;
    assert.deepEqual([referenceCardinality(r), updateConstraintText(r, 1), deleteConstraintText(r, 0)], ["1..*", "限制操作", "Set null"]);
  });

  test("relationship cardinalities with dependent and dominant ends", () => {
    const cases: [number, string, string][] = [
      [0x67, "0-n(dominant)", "1-n(dependent)"], // card1 3, card2 1, dependent B, dominant A
      [0x00, "0-1", "0-1"],
      [0x98, "1-1(dependent)", "0-1(dominant)"],
    ];
    for (const [flags, end1, end2] of cases) {
      const r = new Relationship(1, flags, undefined, undefined);
      assert.deepEqual([relationshipCardinality(r, 1), relationshipCardinality(r, 2)], [end1, end2], `flags ${flags}`);
    }
  });

  test("identifier and key labels", () => {
    const i = new Identifier(1, true);
    i.f[0] = "PK";
    const a = new Attribute(2, 0);
    a.f[1] = "A";
    const b = new Attribute(3, 0);
    b.f[1] = "B";
    i.attrs = [a, b];
    assert.equal(identifierLabel(i), "PK &lt;pi&gt;");
    assert.equal(identifierMembers(i), "A,B");
    const k = new Key(4, false);
    k.f[0] = "AK";
    assert.equal(keyLabel(k), "AK");
  });
});
