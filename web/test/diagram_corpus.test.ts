// Every diagram of the real models, converted by the project's converter,
// read by the diagram view's readers.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";
import { geometryOf } from "../src/diagram/linkgeom";
import { contentOf } from "../src/diagram/types";
import { decodeDiagrams } from "./diagram/fixture";

const WEB = process.env.VANTOREL_WEB_DIR ?? ".";
const CORPUS = process.env.VANTOREL_CORPUS_DIR ?? join(WEB, "../../shared/corpus");
const converter =
  process.env.VANTOREL_CONVERT ??
  ["../build/tools/vantorel-convert", "../build-diagram/tools/vantorel-convert", "../build-web/tools/vantorel-convert"]
    .map((p) => join(WEB, p))
    .find((p) => existsSync(p));

const skip = !existsSync(CORPUS)
  ? `no corpus at ${CORPUS}`
  : !converter || !existsSync(converter)
    ? "no vantorel-convert: build it or set VANTOREL_CONVERT"
    : false;

const files = existsSync(CORPUS) ? readdirSync(CORPUS).filter((f) => /\.(ldm|pdm)$/i.test(f)).sort() : [];

function onBorder(p: { x: number; y: number }, r: { x: number; y: number; w: number; h: number }): boolean {
  const inX = p.x >= r.x && p.x <= r.x + r.w;
  const inY = p.y >= r.y && p.y <= r.y + r.h;
  return (inX && (p.y === r.y || p.y === r.y + r.h)) || (inY && (p.x === r.x || p.x === r.x + r.w));
}

describe("corpus diagrams", { skip }, () => {
  for (const file of files) {
    test(file, (t) => {
      const warned: unknown[][] = [];
      t.mock.method(console, "warn", (...a: unknown[]) => void warned.push(a));
      const out = execFileSync(converter!, [join(CORPUS, file)], { maxBuffer: 256 << 20, encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
      const { store, decoder } = decodeDiagrams(JSON.parse(out) as string[]);
      assert.deepEqual(decoder.errors, []);
      assert.deepEqual(warned, [], "no symbol was left out");
      for (const o of store.objects.values()) {
        if (o.kind !== "diagram") continue;
        assert.ok(o.loaded, `diagram ${o.id} complete`);
        assert.deepEqual(o.pending, []);
        const c = contentOf(o);
        for (const s of c.objects) {
          if (!s) continue;
          assert.ok(s.x >= c.extent.minX && s.x + s.w <= c.extent.maxX && s.y >= c.extent.minY && s.y + s.h <= c.extent.maxY);
          if (s.ref?.kind !== "shortcut") assert.ok(s.ref, `symbol ${s.id} of diagram ${o.id} has its object`);
        }
        for (const l of c.links) {
          if (!l || l.kind !== "link") continue;
          const g = geometryOf(l);
          if (!g) continue;
          // The box known before the geometry holds everything the link draws.
          const r = l.reach!;
          const o = g.hit.overall;
          assert.ok(r.x0 <= o.x0 && r.y0 <= o.y0 && r.x1 >= o.x1 && r.y1 >= o.y1, `link ${l.id}: reach`);
          // An end is on its symbol's border, or it is the link's own end point.
          if (l.src) assert.ok(onBorder(g.src, l.src) || (g.src.x === l.points[0].x && g.src.y === l.points[0].y), `link ${l.id} source`);
          const last = l.points[l.points.length - 1];
          if (l.dst) assert.ok(onBorder(g.dst, l.dst) || (g.dst.x === last.x && g.dst.y === last.y), `link ${l.id} destination`);
        }
      }
    });
  }
});
