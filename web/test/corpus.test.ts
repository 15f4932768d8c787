// Decodes the paragraphs that the project's own converter makes from the
// real models and compares the store with what the XML files hold.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";
import { toPlain } from "../src/shared/escape";
import type { Entity, ModelObject, Reference, Table, View } from "../src/decode";
import { decodeAll } from "./helpers/decode";

const WEB = process.env.VANTOREL_WEB_DIR ?? ".";
const CORPUS = process.env.VANTOREL_CORPUS_DIR ?? join(WEB, "../../shared/corpus");
const converter =
  process.env.VANTOREL_CONVERT ??
  ["../build/tools/vantorel-convert", "../build/vantorel-convert", "../build-web/tools/vantorel-convert"].map((p) => join(WEB, p)).find((p) => existsSync(p));

const skip = !existsSync(CORPUS)
  ? `no corpus at ${CORPUS}`
  : !converter || !existsSync(converter)
    ? "no vantorel-convert: build it or set VANTOREL_CONVERT"
    : false;

function xmlText(s: string): string {
  return s
    .replace(/&#x([0-9a-f]+);/gi, (_m, h: string) => String.fromCodePoint(parseInt(h, 16)))
    .replace(/&#(\d+);/g, (_m, d: string) => String.fromCodePoint(parseInt(d, 10)))
    .replace(/&lt;/g, "<")
    .replace(/&gt;/g, ">")
    .replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'")
    .replace(/&amp;/g, "&");
}

/** Each element of a kind with the code it names first, and its inner text. */
function elements(xml: string, tag: string): { code: string; inner: string }[] {
  const re = new RegExp(`<o:${tag} Id="[^"]*">([\\s\\S]*?)</o:${tag}>`, "g");
  return [...xml.matchAll(re)].map((m) => ({ code: xmlText(/<a:Code>([^<]*)<\/a:Code>/.exec(m[1])?.[1] ?? ""), inner: m[1] }));
}

function count(s: string, what: string): number {
  return s.split(what).length - 1;
}

const sorted = (a: string[]) => [...a].sort();
const plainCodes = (objs: { code: string }[]) => sorted(objs.map((o) => toPlain(o.code)));

const files = existsSync(CORPUS) ? readdirSync(CORPUS).filter((f) => /\.(ldm|pdm)$/i.test(f)).sort() : [];

describe("corpus models through the converter", { skip }, () => {
  for (const file of files) {
    test(file, () => {
      const path = join(CORPUS, file);
      const out = execFileSync(converter!, [path], { maxBuffer: 256 << 20, encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
      const paragraphs = JSON.parse(out) as string[];
      assert.equal(parseInt(paragraphs[0].slice(0, 4), 16), paragraphs.length, "paragraph count");
      const { store, decoder } = decodeAll(paragraphs);
      assert.deepEqual(decoder.errors, []);
      const xml = readFileSync(path, "utf8");
      const all = [...store.objects.values()];
      const of = <K extends ModelObject["kind"]>(k: K) => all.filter((o) => o.kind === k) as Extract<ModelObject, { kind: K }>[];

      assert.equal(of("package").length, 1 + count(xml, "<o:Package Id="), "packages");
      assert.equal(store.root?.pid, 0);

      const xmlTables = elements(xml, "Table");
      const tables = of("table") as Table[];
      assert.deepEqual(plainCodes(tables), sorted(xmlTables.map((t) => t.code)), "tables");
      const columnsByTable = new Map(xmlTables.map((t) => [t.code, count(t.inner, "<o:Column Id=")]));
      for (const t of tables) {
        assert.equal(t.columns.length, columnsByTable.get(toPlain(t.code)), `columns of ${t.code}`);
        for (const k of t.keys) for (const c of k.columns) assert.equal(t.colById.get(c.id), c, `key ${k.code} column`);
        assert.ok(store.package(t.pid)?.members.includes(t), `${t.code} listed under its package`);
      }
      assert.equal(sum(tables.map((t) => t.keys.length)), count(xml, "<o:Key Id="), "keys");

      const xmlEntities = elements(xml, "Entity");
      const entities = of("entity") as Entity[];
      assert.deepEqual(plainCodes(entities), sorted(xmlEntities.map((e) => e.code)), "entities");
      const attrsByEntity = new Map(xmlEntities.map((e) => [e.code, count(e.inner, "<o:EntityAttribute Id=")]));
      for (const e of entities) assert.equal(e.attributes.length, attrsByEntity.get(toPlain(e.code)), `attributes of ${e.code}`);

      assert.deepEqual(plainCodes(of("view") as View[]), sorted(elements(xml, "View").map((v) => v.code)), "views");

      const refs = of("reference") as Reference[];
      assert.ok(refs.length <= count(xml, "<o:Reference Id="), "references");
      for (const r of refs) assert.ok(r.ptable && r.ctable, `tables of reference ${r.code}`);
      for (const r of of("relationship")) assert.ok(r.entity1 && r.entity2, `entities of relationship ${r.code}`);
      for (const d of of("diagram")) assert.ok(d.loaded, `diagram ${d.name} complete`);
    });
  }
});

function sum(a: number[]): number {
  return a.reduce((x, y) => x + y, 0);
}
