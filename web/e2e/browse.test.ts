// The model tree, the detail and list dialogs and the search, in chromium
// against the real server with corpus models.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { launch } from "./helpers/browser";
import { serverOrSkip } from "./helpers/server";
import { events, modelLoaded, openModel, recordEvents, register, uploadModel, type Watched } from "./helpers/session";
import { matchesKey, members, objects, readModel, xmlText, type XmlObject } from "./helpers/xml";
import type { Package } from "../src/decode";
import type { FreeRegion } from "../src/diagram/types";
import type { PageEvents } from "../src/shared/events";
import type { TestWindow } from "./helpers/pagewindow";

const WEB = process.env.VANTOREL_WEB_DIR ?? ".";
const CORPUS = process.env.VANTOREL_CORPUS_DIR ?? join(WEB, "../../shared/corpus");
// Two packages and three diagrams; entities, relationships and domains; views, procedures, triggers and references.
const PACKAGES = join(CORPUS, "13-v12-5-two-packages-3-diagrams-cjk.pdm");
const LOGICAL = join(CORPUS, "17-ldm-inheritance-domains.ldm");
const PHYSICAL = join(CORPUS, "20-pg-views-procedures-triggers-sequences-cjk.pdm");
// A view reference with two joins; no corpus model has one.
const VIEWREF = join(WEB, "e2e/fixtures/viewref.pdm");
// Extended dependencies: trace links.
const DEPENDENCIES = join(CORPUS, "06-uyghur-arabic-no-keys-ext-deps.pdm");
// Rectangles and free texts.
const TEXTS = join(CORPUS, "15-zheng-rectangles-texts-cjk.pdm");

const { server, chrome, skip } = await serverOrSkip(![PACKAGES, LOGICAL, PHYSICAL, TEXTS, DEPENDENCIES].every(existsSync) && `no corpus at ${CORPUS}`);
if (skip) console.log(`# model browsing tests skipped: ${skip}`);

type Kind = "table" | "entity" | "view" | "procedure" | "package" | "relationship" | "reference" | "vreference";

/** The store id of the object of a kind whose code, as plain text, is the given one. */
function idOf(page: Page, kind: Kind, code: string): Promise<number> {
  return page.evaluate(
    ([k, c]) => {
      const plain = (s: string) => {
        const t = document.createElement("textarea");
        t.innerHTML = s;
        return t.value;
      };
      const m = (window as unknown as { $model: { store: { objects: Map<number, { kind: string; code: string; id: number }> } } }).$model;
      const o = [...m.store.objects.values()].find((x) => x.kind === k && plain(x.code) === c);
      if (!o) throw new Error(`no ${k} ${c}`);
      return o.id;
    },
    [kind, code] as const,
  );
}

/** Posts an event on the page's bus, with arguments as the test gives them. */
const post = (page: Page, event: keyof PageEvents, ...args: unknown[]) =>
  page.evaluate(([e, a]) => (window as unknown as TestWindow).$page.bus.post(e, ...(a as never)), [event, args] as const);

const dialog = (page: Page) => page.locator(".dialog").last();
const title = async (page: Page) => (await dialog(page).locator(".dtitle").textContent()) ?? "";

/** The text of every row of the n-th table of the shown dialog, cell by cell. */
function rows(page: Page, n: number): Promise<string[][]> {
  return dialog(page)
    .locator("table.dtab")
    .nth(n)
    .evaluate((t: HTMLTableElement) =>
      Array.from(t.rows).map((r) => Array.from(r.cells).filter((c) => c.style.display !== "none").map((c) => c.innerText.trim())),
    );
}

const exactly = (text: string) => new RegExp(`^${text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$`);

/** A package's line in the tree and the block of its children. */
function packageNode(page: Page, name: string) {
  const line = page.locator("#leftc .dTreeNode").filter({ hasText: exactly(name) });
  return { line, block: line.locator("xpath=following-sibling::div[1]") };
}

async function closeDialogs(page: Page) {
  while ((await page.locator(".dialog").count()) > 0) {
    await page.keyboard.press("Escape");
    await page.waitForTimeout(50);
  }
}

/** Whether the diagram view shows the diagram with the symbol in the middle. */
function centredOn(page: Page, did: number, sid: number): Promise<boolean> {
  return page.evaluate(
    ([d, s]) => {
      const v = (window as unknown as TestWindow).$model.diagrams;
      const sym = v?.shown?.objects?.[s];
      if (!v || v.shown?.diagram.id !== d || !sym) return false;
      // Within a screen pixel, at the view's zoom.
      const z = v.zoom;
      const near = (a: number, b: number) => Math.abs(a - b) * z <= 1;
      return near(v.ox, sym.x - Math.max((v.width / z - sym.w) / 2, 0)) && near(v.oy, sym.y - Math.max((v.height / z - sym.h) / 2, 0));
    },
    [did, sid] as const,
  );
}

/** The first symbol of a box type (see SYM) on any loaded diagram, optionally showing a given object. */
function findBox(page: Page, type: number, objectId?: number): Promise<{ did: number; sid: number } | undefined> {
  return page.evaluate(
    ([t, oid]) => {
      const m = (window as unknown as TestWindow).$model;
      for (const d of m.store.objects.values()) {
        if (d.kind !== "diagram") continue;
        const syms = m.diagrams.contentOf(d.id)?.objects ?? [];
        const s = syms.find(
          (x) => x && (oid === undefined ? x.type === t : x.ref?.id === oid || (x.ref?.kind === "shortcut" && x.ref.target?.id === oid)),
        );
        if (s) return { did: d.id, sid: s.id };
      }
      return undefined;
    },
    [type, objectId] as const,
  );
}

/** Jumps to a symbol, which the view centres, and double-clicks the middle of the view. */
async function doubleClickSymbol(page: Page, where: { did: number; sid: number }): Promise<void> {
  await page.evaluate(({ did, sid }) => (window as unknown as TestWindow).goto(did, sid), where);
  await page.waitForFunction(({ did }) => (window as unknown as TestWindow).$model.diagrams?.shown?.diagram.id === did, where);
  await page.waitForTimeout(100);
  assert.ok(await centredOn(page, where.did, where.sid), `symbol ${where.sid} not centred`);
  const box = (await page.locator("#rightc canvas.dglayer").last().boundingBox())!;
  await page.mouse.dblclick(box.x + box.width / 2, box.y + box.height / 2);
}

const shownDiagram = (page: Page) => page.evaluate(() => (window as unknown as TestWindow).$model.diagrams?.shown?.diagram.id);

const hasDiagramView = (page: Page) => page.evaluate(() => typeof (window as unknown as TestWindow).showDiagram === "function");

/** The tree as nested labels: each node line with the lines of its block. */
function treeShape(page: Page): Promise<{ label: string; children: unknown[] }[]> {
  return page.evaluate(() => {
    type N = { label: string; children: N[] };
    const walk = (parent: Element): N[] => {
      const out: N[] = [];
      for (const e of Array.from(parent.children)) {
        if (e.classList.contains("dTreeNode")) out.push({ label: (e as HTMLElement).innerText.trim(), children: [] });
        else if (e.classList.contains("clip")) out[out.length - 1].children = walk(e);
      }
      return out;
    };
    return walk(document.querySelector("#leftc .dtree")!);
  });
}

function countOf(labels: string[], category: string): number {
  return labels.reduce((n, l) => n + Number(new RegExp(`^${category}\\((\\d+)\\)$`).exec(l)?.[1] ?? 0), 0);
}

function flatten(nodes: { label: string; children: unknown[] }[]): string[] {
  return nodes.flatMap((n) => [n.label, ...flatten(n.children as { label: string; children: unknown[] }[])]);
}

describe("model tree, dialogs and search", { skip }, () => {
  let browser: Browser;
  let context: BrowserContext;
  const url = () => server!.url;
  const names = { packages: "Two packages", logical: "Logical", physical: "Physical", texts: "Texts", viewref: "View reference", deps: "Dependencies" };
  const xml = { packages: "", logical: "", physical: "", texts: "", viewref: "", deps: "" };
  let physicalId = 0;
  const pages: Watched[] = [];

  before(async () => {
    browser = await launch(chrome!);
    context = await browser.newContext({ locale: "en-US", viewport: { width: 1400, height: 900 } });
    await register(context, url(), server!.dir);
    for (const [k, path] of [
      ["packages", PACKAGES],
      ["logical", LOGICAL],
      ["physical", PHYSICAL],
      ["texts", TEXTS],
      ["viewref", VIEWREF],
      ["deps", DEPENDENCIES],
    ] as const) {
      const id = await uploadModel(context, url(), path, names[k]);
      if (k === "physical") physicalId = id;
      xml[k] = readModel(path);
    }
  });

  after(async () => {
    for (const w of pages) assert.deepEqual(w.errors, [], "page errors");
    await browser?.close();
    await server?.stop();
  });

  async function open(name: string): Promise<Page> {
    const w = await openModel(context, url(), name);
    pages.push(w);
    await w.page.locator("#leftc .dTreeNode").first().waitFor();
    return w.page;
  }

  test("the tree shows the packages, diagrams and counts of the model", async () => {
    const page = await open(names.packages);
    const shape = await treeShape(page);
    const model = objects(xml.packages, "Model")[0];
    assert.equal(shape.length, 1);
    // The root names the model as listed, and its code.
    assert.equal(shape[0].label, `${names.packages} ${model.code}`);
    for (const pkg of objects(xml.packages, "Package")) {
      const node = shape[0].children.find((c) => (c as { label: string }).label === pkg.name) as { children: { label: string }[] };
      assert.ok(node, `package ${pkg.name}`);
      // Its diagrams first, in name order, then its counts.
      const diagrams = members(pkg, "PhysicalDiagrams", "PhysicalDiagram").map((d) => d.name).sort();
      assert.deepEqual(node.children.slice(0, diagrams.length).map((c) => c.label), diagrams);
      assert.equal(countOf(node.children.map((c) => c.label), "Tables"), members(pkg, "Tables", "Table").length);
    }
    const all = flatten(shape);
    assert.equal(countOf(all, "Tables"), objects(xml.packages, "Table").length);
    for (const d of objects(xml.packages, "PhysicalDiagram")) assert.ok(all.includes(d.name), `diagram ${d.name}`);

    // Packages start closed; the joint opens them and swaps the pictures.
    const { line: pkgLine, block } = packageNode(page, objects(xml.packages, "Package")[0].name);
    assert.equal(await block.isVisible(), false);
    const joint = pkgLine.locator("img").nth(0);
    assert.match((await joint.getAttribute("src")) ?? "", /\/static\/img\/plus(bottom)?\.gif$/);
    await joint.click();
    assert.equal(await block.isVisible(), true);
    assert.match((await joint.getAttribute("src")) ?? "", /minus(bottom)?\.gif$/);
    assert.match((await pkgLine.locator("img").nth(1).getAttribute("src")) ?? "", /folderopen\.gif$/);
    await pkgLine.locator("a").click(); // a package's label toggles it too
    assert.equal(await block.isVisible(), false);

    // Alt+L relabels the counts in place.
    await page.keyboard.press("Alt+KeyL");
    await page.locator("#leftc a", { hasText: /^表格\(\d+\)$/ }).first().waitFor({ state: "attached" });
    await page.keyboard.press("Alt+KeyL");
    await page.locator("#leftc a", { hasText: /^Tables\(\d+\)$/ }).first().waitFor({ state: "attached" });
  });

  test("revealing a diagram opens its package and selects it; a click on a diagram node shows it", async () => {
    const page = await open(names.packages);
    await recordEvents(page, "sdgm");
    const pkg = objects(xml.packages, "Package")[1];
    const diagram = members(pkg, "PhysicalDiagrams", "PhysicalDiagram")[0];
    const did = await page.evaluate(
      ([p, d]) => {
        const m = (window as unknown as TestWindow).$model.store;
        const owner = [...m.objects.values()].find((o) => o.kind === "package" && o.name === p) as Package;
        return owner.diagrams.find((x) => x.name === d)!.id;
      },
      [pkg.name, diagram.name] as const,
    );
    const link = packageNode(page, pkg.name).block.locator("a", { hasText: exactly(diagram.name) });
    assert.equal(await link.isVisible(), false);
    await post(page, "sdgmt", did, 3);
    await link.and(page.locator("a.nodeSel")).waitFor();
    assert.equal(await link.isVisible(), true);
    await page.waitForFunction(() => (window as unknown as TestWindow).$events.some((e: unknown[]) => e[0] === "sdgm"));
    assert.deepEqual((await events(page)).find((e) => e[0] === "sdgm"), ["sdgm", did, 3]);

    // A click on a diagram node selects it alone and asks for the diagram.
    const first = page.locator("#leftc .dtree > .clip > .dTreeNode a").first();
    await first.click();
    assert.equal(await first.getAttribute("class"), "nodeSel");
    assert.equal(await page.locator("#leftc a.nodeSel").count(), 1);
    await page.waitForFunction(() => (window as unknown as TestWindow).$events.filter((e: unknown[]) => e[0] === "sdgm").length >= 2);
  });

  test("every dialog kind shows the object's name, code and rows", async (t) => {
    // Tables: every column in order; the package path in the title.
    let page = await open(names.packages);
    const pkg = objects(xml.packages, "Package")[0];
    const table = members(pkg, "Tables", "Table")[0];
    await post(page, "showtable", await idOf(page, "table", table.code));
    await dialog(page).waitFor();
    assert.equal(await dialog(page).locator(".dtitle .sword").textContent(), pkg.name + "/");
    assert.ok((await title(page)).endsWith(`${table.code}(${table.name})`), await title(page));
    const cols = await rows(page, 1);
    assert.deepEqual(
      cols.slice(1).map((r) => [r[0], r[1]]),
      members(table, "Columns", "Column").map((c, i) => [String(i + 1), c.code]),
    );
    await closeDialogs(page);

    // A package: name(code), default diagram.
    await post(page, "showpckg", await idOf(page, "package", pkg.code));
    await dialog(page).waitFor();
    assert.equal(await title(page), `${pkg.name}(${pkg.code})`);
    await closeDialogs(page);

    // A wrong id: the message box, no dialog.
    await post(page, "showtable", 999999);
    await page.locator("#msgbox").waitFor();
    assert.equal(await page.locator("#msgbox .msgtext").textContent(), "something error, err_code:1080");
    await page.click("#msgbox .msgok");
    assert.equal(await page.locator(".dialog").count(), 0);

    // Entities: attributes in order, identifiers.
    page = await open(names.logical);
    const entity = objects(xml.logical, "Entity").find((e) => members(e, "Attributes", "EntityAttribute").length > 0)!;
    await post(page, "showent", await idOf(page, "entity", entity.code));
    await dialog(page).waitFor();
    assert.equal(await title(page), `${entity.code}(${entity.name})`);
    const attrs = await rows(page, 1);
    assert.deepEqual(attrs[0], ["SEQ", "Code", "Name", "DataType", "P", "F", "M", "Checks", "Comment", "Stereotype"]);
    assert.deepEqual(
      attrs.slice(1).map((r) => r[1]),
      members(entity, "Attributes", "EntityAttribute").map((a) => a.code),
    );
    const identifiers = members(entity, "Identifiers", "Identifier");
    assert.deepEqual((await rows(page, 2)).slice(1).map((r) => r[1]), identifiers.map((i) => i.code));
    await closeDialogs(page);

    // Relationships: both entities and the joins numbered from 1.
    const rel = objects(xml.logical, "Relationship")[0];
    await post(page, "showrela", await idOf(page, "relationship", rel.code));
    await dialog(page).waitFor();
    assert.equal(await title(page), `${rel.code}(${rel.name})`);
    const ends = await rows(page, 1);
    assert.equal(ends[0][0], "Entity");
    assert.deepEqual(ends.slice(1, 3).map((r) => r[0]), ["Role Name", "Cardinality"]);
    assert.deepEqual(
      ends.slice(3).map((r) => r[0]),
      ends.slice(3).map((_, i) => "AttributeJoin" + (i + 1)),
    );
    await closeDialogs(page);

    // Views and procedures: highlighted SQL; references: tables and column joins.
    page = await open(names.physical);
    const view = objects(xml.physical, "View")[0];
    await post(page, "showview", await idOf(page, "view", view.code));
    await dialog(page).waitFor();
    assert.ok((await title(page)).endsWith(`${view.code}(${view.name})`));
    assert.deepEqual((await rows(page, 0)).map((r) => r[0]), ["Stereotype", "Comment", "SQL"]);
    assert.ok((await dialog(page).locator(".sqlkey").count()) > 0);
    await closeDialogs(page);

    const proc = objects(xml.physical, "Procedure")[0];
    await post(page, "showproc", await idOf(page, "procedure", proc.code));
    await dialog(page).waitFor();
    assert.ok((await title(page)).endsWith(`${proc.code}(${proc.name})`));
    assert.deepEqual((await rows(page, 0)).map((r) => r[0]), ["Comment", "SQL"]);
    await closeDialogs(page);

    const ref = objects(xml.physical, "Reference").find((r) => members(r, "Joins", "ReferenceJoin").length > 0);
    if (!ref) return t.diagnostic("no reference with joins in the model");
    await post(page, "showref", await idOf(page, "reference", ref.code));
    await dialog(page).waitFor();
    assert.equal(await title(page), `${ref.code}(${ref.name})`);
    const r = await rows(page, 1);
    assert.deepEqual(r.slice(0, 3).map((x) => x[0]), ["Table", "Role Name", "Cardinality"]);
    assert.equal(r[2][1], "1");
    assert.deepEqual(
      r.slice(3).map((x) => x[0]),
      members(ref, "Joins", "ReferenceJoin").map((_, i) => "ColumnJoin" + (i + 1)),
    );
    await closeDialogs(page);
  });

  test("a view reference shows both ends and its joins numbered from 1", async () => {
    const page = await open(names.viewref);
    await post(page, "showvref", await idOf(page, "vreference", "CUSTOMER_TO_VIEW"));
    await dialog(page).waitFor();
    assert.equal(await title(page), "CUSTOMER_TO_VIEW(Customer to view)");
    assert.deepEqual((await rows(page, 0)).map((r) => r[0]), ["stereoType", "Comment"]);
    assert.deepEqual(await rows(page, 1), [
      ["Table/View", "CUSTOMER(Customer)", "CUSTOMER_V(Customer view)"],
      ["Role Name", "", ""],
      ["ColumnJoin1", "ID", "V_ID"],
      ["ColumnJoin2", "REGION", "V_REGION"],
    ]);
    await page.keyboard.press("Alt+KeyL");
    await dialog(page).locator("td", { hasText: "对应列2" }).waitFor();
    await page.keyboard.press("Alt+KeyL");
    await closeDialogs(page);
  });

  test("the table mode switches with S and C, relabels with Alt+L and survives a reload", async () => {
    const page = await open(names.physical);
    const table = objects(xml.physical, "Table").find((x) => members(x, "Keys", "Key").length > 0)!;
    const id = await idOf(page, "table", table.code);
    await post(page, "showtable", id);
    await dialog(page).waitFor();
    // Simple mode by default: the comment row only, no keys.
    assert.equal(await page.evaluate(() => localStorage.getItem("useST")), null);
    assert.equal((await rows(page, 0)).length, 1);
    assert.equal(await dialog(page).locator("tr.trhead").count(), 1);
    assert.equal(await dialog(page).locator(".dmode").innerText(), "[Complete]");
    await page.keyboard.press("c");
    await dialog(page).locator("tr.attrh").waitFor();
    assert.equal(await page.evaluate(() => localStorage.getItem("useST")), "0");
    assert.equal((await rows(page, 0)).length, 2);
    assert.deepEqual((await rows(page, 1))[0].length, 10); // all ten columns
    assert.deepEqual((await rows(page, 2)).slice(1).map((r) => r[1]), members(table, "Keys", "Key").map((k) => k.code));
    await page.keyboard.press("Alt+KeyL");
    await dialog(page).locator("tr.attrh td", { hasText: "序号" }).waitFor();
    await page.keyboard.press("Alt+KeyL");
    await dialog(page).locator("tr.attrh td", { hasText: "SEQ" }).waitFor();

    // The address names the open table: the page loaded again shows it at once.
    await page.reload();
    await modelLoaded(page);
    await dialog(page).locator("tr.attrh").waitFor();
    await dialog(page).locator("tr.attrh").waitFor();
    assert.equal(await dialog(page).locator(".dmode").innerText(), "[Simple]");
    await dialog(page).locator(".dmode").click();
    await dialog(page).locator("tr.trhead").first().waitFor();
    assert.equal(await page.evaluate(() => localStorage.getItem("useST")), "1");
    await page.keyboard.press("Escape");
    await dialog(page).waitFor({ state: "detached" });
  });

  test("the list of a package's tables opens a table and links to its symbols", async () => {
    const page = await open(names.packages);
    await recordEvents(page, "sdgm");
    const pkg = objects(xml.packages, "Package")[0];
    const node = packageNode(page, pkg.name);
    await node.line.locator("a").click();
    await node.block.locator("a", { hasText: /^Tables\(\d+\)$/ }).click();
    await dialog(page).waitFor();
    const list = await rows(page, 0);
    assert.deepEqual(list[0], ["SEQ", "Table Code", "Table Name", "Table Comment", "Diagram"]);
    const tables = members(pkg, "Tables", "Table");
    assert.deepEqual(
      list.slice(1).map((r) => [r[0], r[1]]),
      tables.map((x, i) => [String(i + 1), x.code]),
    );
    // A code cell opens the table above the list; ESC returns to the list.
    await dialog(page).locator("tr").nth(1).locator("td").nth(1).click();
    await page.locator(".dialog").nth(1).waitFor();
    assert.ok((await title(page)).endsWith(`${tables[0].code}(${tables[0].name})`));
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.querySelectorAll(".dialog").length === 1);

    // A symbol link jumps to the symbol and closes the list.
    const links = dialog(page).locator(".dmatched");
    if ((await links.count()) > 0) {
      await links.first().click();
      await dialog(page).waitFor({ state: "detached" });
      await page.waitForFunction(() => (window as unknown as TestWindow).$events.some((e: unknown[]) => e[0] === "sdgm" && e.length === 3));
      assert.equal(await page.locator("#leftc a.nodeSel").count(), 1);
      const [, did, sid] = (await events(page)).find((e) => e[0] === "sdgm" && e.length === 3) as [string, number, number];
      if (await hasDiagramView(page)) {
        await page.waitForFunction((d) => (window as unknown as TestWindow).$model.diagrams.shown?.diagram.id === d, did);
        assert.ok(await centredOn(page, did, sid), "the symbol is centred");
      }
    }
    await page.evaluate(() => (window as unknown as TestWindow).showlist(1, 999999));
    await page.locator("#msgbox").waitFor();
    assert.equal(await page.locator("#msgbox .msgtext").textContent(), "something error");
    await page.click("#msgbox .msgok");
  });

  test("dialogs open from a double click on real symbols", async (t) => {
    const probe = await open(names.packages);
    if (!(await hasDiagramView(probe))) return t.skip("the diagram view is not there yet");
    const cases: [string, Kind, () => XmlObject][] = [
      [names.packages, "table", () => objects(xml.packages, "Table")[0]],
      [names.logical, "entity", () => objects(xml.logical, "Entity")[0]],
      [names.physical, "view", () => objects(xml.physical, "View")[0]],
      [names.physical, "procedure", () => objects(xml.physical, "Procedure")[0]],
    ];
    for (const [model, kind, pick] of cases) {
      const page = await open(model);
      const o = pick();
      const where = await findBox(page, -1, await idOf(page, kind, o.code));
      if (!where) {
        t.diagnostic(`no symbol found for ${kind} ${o.code}`);
        continue;
      }
      await doubleClickSymbol(page, where);
      await dialog(page).waitFor();
      assert.ok((await title(page)).endsWith(`${o.code}(${o.name})`), `${kind}: ${await title(page)}`);
      await closeDialogs(page);
    }

    // An inheritance symbol (box type 8) opens the inheritance, its parent a link to the entity.
    const logical = await open(names.logical);
    const inh = await findBox(logical, 8);
    if (!inh) return t.diagnostic("no inheritance symbol");
    await doubleClickSymbol(logical, inh);
    await dialog(logical).waitFor();
    const props = await rows(logical, 0);
    assert.equal(props[0][0], "Parent");
    assert.ok(props[0][1] !== "", "the parent entity");
    await dialog(logical).locator("table.dtab").first().locator(".dmatched").click();
    await logical.locator(".dialog").nth(1).waitFor();
    assert.ok((await title(logical)).endsWith(props[0][1]), await title(logical));
    await closeDialogs(logical);
  });

  test("a double click on a package symbol shows its default diagram; its dialog links to it", async (t) => {
    const page = await open(names.packages);
    if (!(await hasDiagramView(page))) return t.skip("the diagram view is not there yet");
    const where = await findBox(page, 3);
    if (!where) return t.skip("no package symbol");
    const target = await page.evaluate(({ did, sid }) => {
      const m = (window as unknown as TestWindow).$model;
      const p = m.store.resolve(m.diagrams.contentOf(did)!.objects[sid]!.ref) as Package;
      const d = p.defaultDiagram ?? p.diagrams[0];
      return { pid: p.id, did: d.id, name: d.name };
    }, where);
    await doubleClickSymbol(page, where);
    await page.waitForFunction((d) => (window as unknown as TestWindow).$model.diagrams.shown?.diagram.id === d, target.did);
    assert.equal(await page.locator(".dialog").count(), 0);
    // Its node in the tree is selected, and the package's properties are one click away, beside its package's node.
    assert.equal(await page.locator("#leftc a.nodeSel").innerHTML(), target.name);
    const packageLine = page.locator("#leftc a.nodeSel").locator("xpath=../../preceding-sibling::div[1]");
    await packageLine.locator(".tinfo").click();
    await dialog(page).waitFor();
    const link = dialog(page).locator("td .dmatched");
    assert.equal(await link.innerHTML(), target.name);
    await closeDialogs(page);

    // Back on the symbol's diagram, the package's dialog leads to the same diagram.
    await page.evaluate((d) => (window as unknown as TestWindow).showDiagram(d), where.did);
    await page.waitForFunction((d) => (window as unknown as TestWindow).$model.diagrams.shown?.diagram.id === d, where.did);
    await post(page, "showpckg", target.pid);
    await dialog(page).waitFor();
    assert.equal(await link.innerHTML(), target.name);
    await link.click();
    await dialog(page).waitFor({ state: "detached" });
    await page.waitForFunction((d) => (window as unknown as TestWindow).$model.diagrams.shown?.diagram.id === d, target.did);
    assert.equal(await shownDiagram(page), target.did);
  });

  test("the root of the tree opens the model's properties", async () => {
    const page = await open(names.physical);
    const model = objects(xml.physical, "Model")[0];
    await page.locator("#leftc .dtree > .dTreeNode a").click();
    await dialog(page).waitFor();
    assert.equal(await title(page), "Model Properties");
    const props = await rows(page, 0);
    assert.deepEqual(props[0], ["Name", model.name, "Code", model.code]);
    assert.deepEqual(props[1].slice(0, 2), ["Model Kind", "Physical data model"]);
    const counts = Object.fromEntries((await rows(page, 1)).flat().flatMap((c, i, all) => (i % 2 === 0 ? [[c, all[i + 1]]] : [])));
    assert.equal(Number(counts.Tables), objects(xml.physical, "Table").length);
    await page.keyboard.press("Alt+KeyL");
    await dialog(page).locator(".dtitle", { hasText: "模型属性" }).waitFor();
    await page.keyboard.press("Alt+KeyL");
    await closeDialogs(page);
  });

  test("every count node opens a non-empty list whose rows open dialogs", async () => {
    for (const name of [names.packages, names.logical, names.physical, names.deps]) {
      const page = await open(name);
      const counts = page.locator("#leftc a", { hasText: /^[A-Za-z]+\(\d+\)$/ });
      const n = await counts.count();
      assert.ok(n > 0, name);
      for (let i = 0; i < n; i++) {
        const label = (await counts.nth(i).textContent())!;
        const count = Number(/\((\d+)\)$/.exec(label)![1]);
        // Nodes inside closed packages are clicked where they are.
        await counts.nth(i).evaluate((a: HTMLElement) => a.click());
        await dialog(page).waitFor();
        const list = await rows(page, 0);
        assert.equal(list[0][0], "SEQ", `${name} ${label}`);
        assert.equal(list.length - 1, count, `${name} ${label}: ${JSON.stringify(list)}`);
        // The first row opens its object's dialog above the list.
        await dialog(page).locator("tr").nth(1).locator("td").nth(1).click();
        await page.locator(".dialog").nth(1).waitFor();
        assert.notEqual((await title(page)).trim(), "", `${name} ${label}: a titled dialog`);
        await closeDialogs(page);
      }
    }
  });

  test("a count node opens to its objects when first opened; an object shows its symbol or its dialog", async () => {
    const page = await open(names.physical);
    await recordEvents(page, "sdgm");
    const before = await page.locator("#leftc .dTreeNode").count();
    const line = page.locator("#leftc .dTreeNode").filter({ hasText: /^Tables\(\d+\)$/ }).first();
    const count = Number(/\((\d+)\)/.exec((await line.innerText()).trim())![1]);
    await line.locator("img").last().evaluate((i: HTMLElement) => (i.previousElementSibling as HTMLElement).click());
    assert.equal(await page.locator("#leftc .dTreeNode").count(), before + count);
    const objects = line.locator("xpath=following-sibling::div[1]/div[contains(@class,'dTreeNode')]");
    assert.equal(await objects.count(), count);
    await objects.first().locator("a").evaluate((a: HTMLElement) => a.click());
    // A symbol is shown, or the table's dialog opens.
    await page.waitForFunction(
      () => (window as unknown as TestWindow).$events.some((e: unknown[]) => e[0] === "sdgm" && e.length === 3) || !!document.querySelector(".dialog"),
    );
    await closeDialogs(page);
  });

  test("a free text opens from a double click", async (t) => {
    const page = await open(names.texts);
    if (!(await hasDiagramView(page))) return t.skip("the diagram view is not there yet");
    await page.waitForFunction(() => !!(window as unknown as TestWindow).$model.diagrams.shown);
    // The first free text on the shown diagram, scrolled into the view.
    const found = await page.evaluate(() => {
      const v = (window as unknown as TestWindow).$model.diagrams;
      const r = v.shown!.links.find((l) => l?.kind === "region" && l.html !== "" && l.w > 10 && l.h > 10) as FreeRegion | undefined;
      if (!r) return undefined;
      // At 100 %: the diagram may have opened fitted.
      v.zoomTo(1);
      v.scrollBy(r.x - 40 - v.ox, r.y - 40 - v.oy);
      return { x: r.x + r.w / 2 - v.ox, y: r.y + r.h / 2 - v.oy, html: r.html as string };
    });
    if (!found) return t.skip("no free text on the first diagram");
    const layer = (await page.locator("#rightc canvas.dglayer").last().boundingBox())!;
    await page.waitForTimeout(100);
    await page.mouse.dblclick(layer.x + found.x, layer.y + found.y);
    await dialog(page).waitFor();
    assert.equal(await title(page), "Text");
    assert.equal(await dialog(page).locator(".freetext").innerHTML(), found.html);
    assert.equal(await dialog(page).locator(".freetext br").count(), (found.html.match(/<br>/g) ?? []).length);
    await page.keyboard.press("Alt+KeyL");
    await dialog(page).locator(".dtitle", { hasText: "文字内容" }).waitFor();
    await page.keyboard.press("Alt+KeyL");
    await closeDialogs(page);
  });

  describe("search", () => {
    let page: Page;
    let searches = 0;

    before(async () => {
      page = await open(names.physical);
      page.on("request", (r) => void (r.method() === "POST" && r.url().endsWith("/g") && searches++));
      await recordEvents(page, "sdgm");
      // The search area comes with the first diagram shown; a model view without diagrams gets it by hand.
      if (!(await hasDiagramView(page))) await post(page, "sdgm", 0);
      await page.locator("#topmenu input").waitFor();
    });

    async function search(key: string) {
      await page.keyboard.press("f");
      await page.waitForFunction(() => document.activeElement === document.querySelector("#topmenu input"));
      await page.keyboard.type(key);
      await page.keyboard.press("Enter");
      await dialog(page).locator(".dtitle", { hasText: exactly("Search keyword:" + key) }).waitFor();
      await page.waitForFunction(() => !document.querySelector(".dialog tr.searching"));
    }

    async function escape() {
      await page.keyboard.press("Escape");
      await page.locator(".dialog").waitFor({ state: "detached" });
    }

    test("a keyword typed in the top bar lists the matching tables, highlighted and lettered", async (t) => {
      const probe = await context.request.post(url() + "/g", { multipart: { fileid: String(physicalId), key: "X" } });
      if (probe.status() !== 200) return t.skip(`POST /g search answers ${probe.status()}`);
      const key = "re";
      await search(key);
      assert.equal(await title(page), "Search keyword:" + key);
      const tables = objects(xml.physical, "Table");
      // Every table whose name, code or column matches; others only through a text such as a comment.
      const want = tables.filter((x) => matchesKey(x, members(x, "Columns", "Column"), key)).map((x) => x.code);
      const anyText = tables.filter((x) => xmlText(x.inner.replace(/<[^>]*>/g, " ")).toUpperCase().includes(key.toUpperCase())).map((x) => x.code);
      const all = await rows(page, 0);
      assert.deepEqual(all[0], ["Short key", "Table code", "Table name", "Column code", "Column name", "Found in", "Diagram"]);
      const next = all.findIndex((r, i) => i > 0 && r[0] === "Short key");
      const got = all.slice(1, next < 0 ? all.length : next);
      for (const code of want) assert.ok(got.some((r) => r[1] === code), code);
      for (const r of got) assert.ok(anyText.includes(r[1]), r[1]);
      assert.deepEqual(
        got.map((r) => r[0]),
        got.map((_, i) => String.fromCharCode(65 + i)),
      );
      const marks = await dialog(page).locator(".matched").allInnerTexts();
      assert.ok(marks.length > 0 && marks.every((m) => m.toLowerCase() === key), marks.join());

      await page.keyboard.press("Alt+KeyL");
      // Views found too have a group of their own: the first group's header is enough.
      await dialog(page).locator("tr.trhead td", { hasText: "快捷键" }).first().waitFor();
      await page.keyboard.press("Alt+KeyL");
      await dialog(page).locator("tr.trhead td", { hasText: "Short key" }).first().waitFor();

      // The short key A leads to the first row's symbol.
      const link = await dialog(page).locator("tr.searchbody").first().locator(".dmatched").count();
      await page.keyboard.press("a");
      if (link > 0) {
        await dialog(page).waitFor({ state: "detached" });
        await page.waitForFunction(() => (window as unknown as TestWindow).$events.some((e: unknown[]) => e[0] === "sdgm" && e.length === 3));
        assert.equal(await page.locator("#leftc a.nodeSel").count(), 1);
        const [, did, sid] = (await events(page)).find((e) => e[0] === "sdgm" && e.length === 3) as [string, number, number];
        if (await hasDiagramView(page)) {
          await page.waitForFunction((d) => (window as unknown as TestWindow).$model.diagrams.shown?.diagram.id === d, did);
          assert.ok(await centredOn(page, did, sid), "the symbol is centred");
        }
      } else {
        // Without symbols the row's details open.
        await page.locator(".dialog").nth(1).waitFor();
        await closeDialogs(page);
      }
    });

    test("the same keyword asks the server once; an eleventh keyword pushes the first out", async (t) => {
      const probe = await context.request.post(url() + "/g", { multipart: { fileid: String(physicalId), key: "X" } });
      if (probe.status() !== 200) return t.skip(`POST /g search answers ${probe.status()}`);
      await closeDialogs(page);
      const before = searches;
      await search("imp");
      assert.equal(searches, before + 1);
      await escape();
      await search("imp"); // shown last: comes back unchanged
      await escape();
      await search("zzqqxx");
      assert.equal(await dialog(page).locator("tr.notfound").innerText(), "Not found");
      await escape();
      await search("imp"); // from the history
      assert.equal(searches, before + 2);
      await escape();
      for (let i = 0; i < 10; i++) {
        await search("k" + i);
        await escape();
      }
      assert.equal(searches, before + 12);
      await search("imp");
      assert.equal(searches, before + 13);
      await escape();
      // Shift+F repeats the last search without asking again.
      await page.keyboard.press("Shift+KeyF");
      await dialog(page).waitFor();
      assert.equal(await title(page), "Search keyword:imp");
      assert.equal(searches, before + 13);
      await escape();
    });

    test("entities are found by an attribute's code, under the entity group", async (t) => {
      const probe = await context.request.post(url() + "/g", { multipart: { fileid: String(physicalId), key: "X" } });
      if (probe.status() !== 200) return t.skip(`POST /g search answers ${probe.status()}`);
      const logical = await open(names.logical);
      if (!(await hasDiagramView(logical))) await post(logical, "sdgm", 0);
      const entity = objects(xml.logical, "Entity").find((e) => members(e, "Attributes", "EntityAttribute").length > 1)!;
      const attr = members(entity, "Attributes", "EntityAttribute")[1];
      await logical.locator("#topmenu input").fill(attr.code.toLowerCase());
      await logical.locator("#topmenu input").press("Enter");
      await logical.waitForFunction(() => !!document.querySelector(".dialog tr.searchbody, .dialog tr.notfound"));
      const got = await rows(logical, 0);
      assert.deepEqual(got[0], ["Short key", "Entity code", "Entity name", "Attribute code", "Attribute name", "Found in", "Diagram"]);
      const row = got.find((r) => r[1] === entity.code);
      assert.ok(row, JSON.stringify(got));
      assert.ok(row[3].split("\n").includes(attr.code), row[3]);
    });

    test("search waits for the whole model; an empty input without a last keyword asks for one", async () => {
      await closeDialogs(page);
      await page.evaluate(() => ((window as unknown as TestWindow).$page.state.loading = true));
      await page.keyboard.press("f");
      await page.keyboard.type("x");
      await page.keyboard.press("Enter");
      await page.locator("#msgbox").waitFor();
      assert.equal(await page.locator("#msgbox .msgtext").textContent(), "The function is not available until the data has been loaded.");
      await page.click("#msgbox .msgok");
      await page.evaluate(() => ((window as unknown as TestWindow).$page.state.loading = false));
      assert.equal(await page.locator(".dialog").count(), 0);

      const fresh = await open(names.logical);
      if (!(await hasDiagramView(fresh))) await post(fresh, "sdgm", 0);
      const input = fresh.locator("#topmenu input");
      assert.equal(await input.getAttribute("placeholder"), "search.. key:f/shift+f");
      await fresh.keyboard.press("f");
      await fresh.keyboard.press("Enter");
      await fresh.waitForFunction(() => document.querySelector<HTMLInputElement>("#topmenu input")!.placeholder === "input key word");
      assert.equal(await fresh.locator(".dialog").count(), 0);
      await fresh.keyboard.press("Shift+KeyF"); // no last keyword: the input takes the focus
      await fresh.waitForFunction(() => document.activeElement === document.querySelector("#topmenu input"));
    });
  });
});
