// The page's language: the label tables of every screen have both
// languages, the choice follows the browser and the stored choice, and the
// server's known texts read in either language.
import assert from "node:assert/strict";
import { readdirSync, statSync } from "node:fs";
import { join, relative } from "node:path";
import { describe, test } from "node:test";
import ts from "typescript";
import { preferredLanguage, storedLanguage } from "../src/shared/lang";
import { serverText } from "../src/shared/servertexts";
import { plausibleEmail } from "../src/start/login";

const SRC = join(process.env.VANTOREL_WEB_DIR ?? ".", "src");

/** Texts that are the same in both languages: codes, abbreviations, names of keys; and those without letters (keys, signs). */
const SAME_IN_BOTH = new Set(["Email:", "SQL", "ESC", "Shift + 0"]);
const sameInBoth = (text: string) => SAME_IN_BOTH.has(text) || !/\p{L}/u.test(text);

function sources(dir: string): string[] {
  return readdirSync(dir).flatMap((f) => {
    const p = join(dir, f);
    return statSync(p).isDirectory() ? sources(p) : p.endsWith(".ts") ? [p] : [];
  });
}

/** What is wrong with one pair of texts (English, Chinese), or nothing. */
function pairFaults(en: ts.Expression, zh: ts.Expression, where: string): string[] {
  const un = (e: ts.Expression): ts.Expression =>
    ts.isAsExpression(e) || ts.isParenthesizedExpression(e) || ts.isSatisfiesExpression(e) ? un(e.expression) : e;
  en = un(en);
  zh = un(zh);
  if (ts.isStringLiteralLike(en) && ts.isStringLiteralLike(zh)) {
    // A column without a header is empty in both.
    if (en.text === "" && zh.text === "") return [];
    if (en.text.trim() === "" || zh.text.trim() === "") return [`${where}: an empty text ("${en.text}", "${zh.text}")`];
    if (en.text === zh.text && !sameInBoth(en.text)) return [`${where}: "${en.text}" in both languages`];
    return [];
  }
  if (ts.isArrayLiteralExpression(en) && ts.isArrayLiteralExpression(zh)) {
    if (en.elements.length !== zh.elements.length) return [`${where}: ${en.elements.length} texts against ${zh.elements.length}`];
    return en.elements.flatMap((e, i) => pairFaults(e, zh.elements[i], `${where}[${i}]`));
  }
  if (ts.isObjectLiteralExpression(en) && ts.isObjectLiteralExpression(zh)) {
    const props = (o: ts.ObjectLiteralExpression) =>
      new Map(o.properties.filter(ts.isPropertyAssignment).map((p) => [p.name.getText(), p.initializer]));
    const a = props(en);
    const b = props(zh);
    const keys = [...new Set([...a.keys(), ...b.keys()])];
    return keys.flatMap((k) =>
      a.has(k) && b.has(k) ? pairFaults(a.get(k)!, b.get(k)!, `${where}.${k}`) : [`${where}: "${k}" in one language only`],
    );
  }
  if (ts.isArrowFunction(en) && ts.isArrowFunction(zh)) {
    return en.body.getText() === zh.body.getText() ? [`${where}: the same text in both languages`] : [];
  }
  // Texts made at run time (a template with a value, a call) are checked where they are shown.
  return [];
}

/** Every label table of the sources: each array literal that the type checker takes for a Labels pair. */
function labelTables(): { where: string; node: ts.ArrayLiteralExpression }[] {
  const files = sources(SRC);
  const program = ts.createProgram(files, { strict: true, target: ts.ScriptTarget.ES2020, noEmit: true, skipLibCheck: true });
  const checker = program.getTypeChecker();
  const found: { where: string; node: ts.ArrayLiteralExpression }[] = [];
  for (const file of program.getSourceFiles()) {
    if (!files.includes(file.fileName)) continue;
    const visit = (node: ts.Node) => {
      if (ts.isArrayLiteralExpression(node)) {
        const type = checker.getContextualType(node);
        if (type?.aliasSymbol?.name === "Labels") {
          const { line } = file.getLineAndCharacterOfPosition(node.getStart());
          found.push({ where: `${relative(SRC, file.fileName)}:${line + 1}`, node });
          return;
        }
      }
      ts.forEachChild(node, visit);
    };
    visit(file);
  }
  return found;
}

describe("label tables", () => {
  test("every table has an English and a Chinese text, filled and not the same", () => {
    const tables = labelTables();
    // The tables of the start screen, the login panel and the model view are among them.
    for (const file of ["start/labels.ts", "start/login.ts", "model/modelview.ts", "search/labels.ts", "tree/labels.ts"])
      assert.ok(tables.some((t) => t.where.startsWith(file + ":")), `no label table found in ${file}`);
    const faults = tables.flatMap(({ where, node }) =>
      node.elements.length === 2 ? pairFaults(node.elements[0], node.elements[1], where) : [`${where}: ${node.elements.length} languages`],
    );
    assert.deepEqual(faults, []);
  });
});

describe("the page's language", () => {
  test("follows the first of the browser's languages, Chinese for any zh; a stored choice wins", () => {
    const cases: { languages?: string[]; language?: string; stored?: string | null; lang: 0 | 1 }[] = [
      { languages: ["zh"], lang: 1 },
      { languages: ["zh-TW", "en"], lang: 1 },
      { languages: ["zh-Hans-CN"], lang: 1 },
      { languages: ["ZH-cn"], lang: 1 },
      { languages: ["en-US", "zh-CN"], lang: 0 },
      { languages: ["de-DE"], lang: 0 },
      { languages: ["zu"], lang: 0 },
      { languages: [], lang: 0 },
      { languages: [], language: "zh-CN", lang: 1 },
      { languages: undefined, language: "zh", lang: 1 },
      { languages: undefined, language: undefined, lang: 0 },
      { languages: ["zh-CN"], stored: "en", lang: 0 },
      { languages: ["en-US"], stored: "zh", lang: 1 },
      { languages: ["zh-CN"], stored: "fr", lang: 1 },
      { languages: ["en-US"], stored: null, lang: 0 },
    ];
    for (const c of cases) {
      assert.equal(preferredLanguage(c.languages, c.language, c.stored), c.lang, JSON.stringify(c));
    }
    for (const lang of [0, 1] as const) assert.equal(preferredLanguage(["en"], "en", storedLanguage(lang)), lang);
  });
});

describe("server texts", () => {
  test("known texts read in the page's language; unknown ones come back unchanged", () => {
    const cases: { sent: string; en: string; zh: string }[] = [
      { sent: "模型名称已经存在", en: "A model of this name exists already", zh: "模型名称已经存在" },
      { sent: "用户名已经存在", en: "This name is taken already, please choose another", zh: "用户名已经存在" },
      { sent: "model id 99 not exist", en: "Model 99 does not exist", zh: "模型 99 不存在" },
      { sent: "save file failed: disk full", en: "The file could not be saved: disk full", zh: "文件保存失败：disk full" },
      { sent: "file too large: the limit is 64 MiB", en: "The file is too large: the limit is 64 MiB", zh: "文件太大：上限为 64 MiB" },
      { sent: "此地址输错系统密码的次数太多，请 8 秒后再试", en: "Too many wrong system passwords from this address: try again in 8 s.", zh: "此地址输错系统密码的次数太多，请 8 秒后再试" },
      { sent: "file too large: the limit is 500 KiB", en: "The file is too large: the limit is 500 KiB", zh: "文件太大：上限为 500 KiB" },
      {
        sent: "读取a.pdm到XML解析器失败:Start-end tags mismatch",
        en: "a.pdm could not be read as XML: Start-end tags mismatch",
        zh: "读取a.pdm到XML解析器失败:Start-end tags mismatch",
      },
      // A failure carries its reason, itself a known text or not.
      {
        sent: "b.pdm进行编码转换失败: 内部错误，modelid不存在",
        en: "Converting b.pdm failed: Internal error: the model does not exist",
        zh: "b.pdm进行编码转换失败: 内部错误，modelid不存在",
      },
      { sent: "c.pdm处理失败: no model element", en: "Processing c.pdm failed: the file holds no model element", zh: "c.pdm处理失败: 文件中没有模型元素" },
      { sent: "c.pdm处理失败: bad_alloc", en: "Processing c.pdm failed: bad_alloc", zh: "c.pdm处理失败: bad_alloc" },
      {
        sent: "Wrong setup code: enter the code the server printed at its latest start, also kept in the file conf/setup-code in the server's data folder.",
        en: "Wrong setup code: enter the code the server printed at its latest start, also kept in the file conf/setup-code in the server's data folder.",
        zh: "设置码不正确：请输入服务器最近一次启动时输出的设置码，它也保存在数据目录的 conf/setup-code 文件中",
      },
      { sent: "something new", en: "something new", zh: "something new" },
      { sent: "", en: "", zh: "" },
      // Only the whole text is known: a known one inside another text is left as it is.
      { sent: "note: 模型名称已经存在", en: "note: 模型名称已经存在", zh: "note: 模型名称已经存在" },
    ];
    for (const c of cases) {
      assert.equal(serverText(c.sent, 0), c.en, c.sent);
      assert.equal(serverText(c.sent, 1), c.zh, c.sent);
    }
  });
});

describe("the e-mail check at registration", () => {
  test("something@something.tld passes; a slip is caught before sending", () => {
    const cases: [string, boolean][] = [
      ["ann@example.com", true],
      ["  ann.lee+models@mail.example.co.uk ", true],
      ["张三@例子.中国", true],
      ["ann", false],
      ["ann@", false],
      ["@example.com", false],
      ["ann@example", false],
      ["ann@example.", false],
      ["ann@.com", false],
      ["ann@@example.com", false],
      ["ann lee@example.com", false],
      ["ann@exa mple.com", false],
    ];
    for (const [text, ok] of cases) assert.equal(plausibleEmail(text), ok, text);
  });
});
