// The view transform: screen and diagram points, zoom about a point, zoom
// steps, fitting an extent; and the keys and wheel events that drive it.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { wheelZoomFactor } from "../src/diagram/input";
import { keyAction } from "../src/diagram/keys";
import { fitExtent, fitsAtFull, legible, MAX_ZOOM, MIN_ZOOM, snapped, stepZoom, toDiagram, toScreen, type Transform, zoomAbout } from "../src/diagram/transform";

const near = (a: number, b: number, what: string) => assert.ok(Math.abs(a - b) < 1e-9, `${what}: ${a} vs ${b}`);

describe("view transform", () => {
  test("screen and diagram points are inverse at every zoom, negative origins included", () => {
    for (const t of [
      { ox: 0, oy: 0, zoom: 1 },
      { ox: -500, oy: 120, zoom: 0.25 },
      { ox: 33.5, oy: -7, zoom: 4 },
    ]) {
      const p = toDiagram(t, 140, 90);
      const s = toScreen(t, p.x, p.y);
      near(s.x, 140, "x");
      near(s.y, 90, "y");
    }
    assert.deepEqual(toDiagram({ ox: -500, oy: 120, zoom: 0.25 }, 100, 40), { x: -100, y: 280 });
  });

  test("zooming about a point keeps the diagram point under it; the zoom is held to 5 % .. 400 %", () => {
    const t: Transform = { ox: 200, oy: -50, zoom: 1 };
    const cases: [zoom: number, want: number][] = [
      [2, 2],
      [0.3, 0.3],
      [10, MAX_ZOOM],
      [0.001, MIN_ZOOM],
    ];
    for (const [z, want] of cases) {
      const u = zoomAbout(t, z, 310, 170);
      assert.equal(u.zoom, want);
      const before = toDiagram(t, 310, 170);
      const after = toDiagram(u, 310, 170);
      near(after.x, before.x, `x at ${z}`);
      near(after.y, before.y, `y at ${z}`);
    }
  });

  test("zoom steps go to the next level and stop at the ends; an odd zoom steps to its neighbour", () => {
    const cases: [from: number, dir: 1 | -1, want: number][] = [
      [1, 1, 1.25],
      [1, -1, 0.9],
      [0.42, 1, 0.5],
      [0.42, -1, 0.33],
      [MAX_ZOOM, 1, MAX_ZOOM],
      [MIN_ZOOM, -1, MIN_ZOOM],
    ];
    for (const [from, dir, want] of cases) assert.equal(stepZoom(from, dir), want, `${from} ${dir}`);
  });

  test("fitting an extent: the whole extent in view, centred, the margin at the tighter axis", () => {
    const wide = { minX: -1000, minY: 0, maxX: 3000, maxY: 500 };
    const t = fitExtent(wide, 1000, 600, 20);
    // 4000 units across 960 pixels.
    near(t.zoom, 960 / 4000, "zoom");
    near(toScreen(t, wide.minX, 0).x, 20, "left margin");
    near(toScreen(t, wide.maxX, 0).x, 980, "right margin");
    // Vertically centred.
    near(toScreen(t, 0, wide.minY).y + toScreen(t, 0, wide.maxY).y, 600, "centred");
    // A small extent never goes beyond the limit given.
    assert.equal(fitExtent({ minX: 0, minY: 0, maxX: 10, maxY: 10 }, 1000, 600, 20, 1).zoom, 1);
    assert.equal(fitExtent({ minX: 0, minY: 0, maxX: 10, maxY: 10 }, 1000, 600, 20).zoom, MAX_ZOOM);
    // A huge extent is held at the least zoom; a line of no height fits by its width.
    assert.equal(fitExtent({ minX: 0, minY: 0, maxX: 1e6, maxY: 10 }, 1000, 600).zoom, MIN_ZOOM);
    near(fitExtent({ minX: 0, minY: 5, maxX: 480, maxY: 5 }, 1000, 600, 20).zoom, 2, "flat");
    // An empty extent stays at 100 %.
    assert.equal(fitExtent({ minX: 10000, minY: 10000, maxX: -10000, maxY: -10000 }, 1000, 600).zoom, 1);
  });

  test("whether an extent fits at 100 %; legibility; origins on whole screen pixels", () => {
    assert.equal(fitsAtFull({ minX: 0, minY: 0, maxX: 1000, maxY: 600 }, 1000, 600), true);
    assert.equal(fitsAtFull({ minX: 0, minY: 0, maxX: 1000, maxY: 601 }, 1000, 600), false);
    assert.equal(legible(1), true);
    assert.equal(legible(0.25), false);
    assert.deepEqual(snapped({ ox: 10.4, oy: -3.6, zoom: 1 }), { ox: 10, oy: -4, zoom: 1 });
    assert.deepEqual(snapped({ ox: 10.3, oy: 0.1, zoom: 2 }), { ox: 10.5, oy: 0, zoom: 2 });
  });
});

describe("zoom input", () => {
  const key = (key: string, code = "", mods: Partial<{ shiftKey: boolean; ctrlKey: boolean; altKey: boolean; metaKey: boolean }> = {}) =>
    keyAction({ key, code, shiftKey: false, ctrlKey: false, altKey: false, metaKey: false, ...mods });
  test("keys", () => {
    const cases: [string, ReturnType<typeof key>][] = [
      ["+", "in"],
      ["=", "in"],
      ["-", "out"],
      ["1", "full"],
      ["?", "help"],
      ["ArrowLeft", "left"],
      ["ArrowDown", "down"],
      ["a", undefined],
    ];
    for (const [k, want] of cases) assert.equal(key(k), want, k);
    assert.equal(key("0", "Digit0"), "fit");
    // Shift+0 types ")" on many layouts: it is still the key 0.
    assert.equal(key(")", "Digit0", { shiftKey: true }), "fitSelection");
    // With Ctrl or ⌘ the browser zooms the page.
    assert.equal(key("0", "Digit0", { ctrlKey: true }), undefined);
    assert.equal(key("+", "", { metaKey: true }), undefined);
  });
  test("Ctrl+wheel: down zooms out, up zooms in, pinch steps are small, a big step is held", () => {
    assert.ok(wheelZoomFactor({ deltaY: 100, deltaMode: 0 }) < 1);
    assert.ok(wheelZoomFactor({ deltaY: -100, deltaMode: 0 }) > 1);
    near(wheelZoomFactor({ deltaY: 100, deltaMode: 0 }) * wheelZoomFactor({ deltaY: -100, deltaMode: 0 }), 1, "symmetric");
    assert.ok(Math.abs(wheelZoomFactor({ deltaY: 2, deltaMode: 0 }) - 1) < 0.01);
    assert.equal(wheelZoomFactor({ deltaY: 4, deltaMode: 1 }), wheelZoomFactor({ deltaY: 1000, deltaMode: 0 }));
  });
});
