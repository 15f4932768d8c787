// The size limits of PNG exports: the largest scale offered fits the
// browser's limits, and a hundredth more would not.
import assert from "node:assert/strict";
import { test } from "node:test";
import { fits, largestScale, MAX_AREA, MAX_SIDE, pixelSize } from "../src/export/area";

test("the largest scale offered is the last hundredth that fits, by side or by area", () => {
  const cases: [what: string, w: number, h: number][] = [
    ["long and thin: the side limits", 100_000, 50],
    ["square: the area limits", 30_000, 30_000],
    ["odd sizes that round up", 16_385, 16_383],
  ];
  for (const [what, w, h] of cases) {
    const area = { x: 0, y: 0, w, h };
    const k = largestScale(area);
    const at = pixelSize(area, k);
    assert.ok(fits(at.width, at.height), what);
    const more = pixelSize(area, Math.round((k + 0.01) * 100) / 100);
    assert.ok(!fits(more.width, more.height), what);
  }
  assert.ok(fits(MAX_SIDE, Math.floor(MAX_AREA / MAX_SIDE)) && !fits(MAX_SIDE + 1, 1) && !fits(16_384, 16_385));
});
