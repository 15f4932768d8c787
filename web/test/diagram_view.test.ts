// The view's choices that need no canvas: scroll bounds and targets, the
// first origin, hit testing, clicks and double clicks, wheel amounts.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { click, detailEvent, detailTarget, type Modifier } from "../src/diagram/clicks";
import { hitAny } from "../src/diagram/hit";
import { blocksSwipe } from "../src/diagram/guard";
import { wheelAmounts } from "../src/diagram/input";
import { thumbScale } from "../src/diagram/thumbnail";
import { centreOn, firstOrigin } from "../src/diagram/origin";
import { barPosition, fillerLength, jumpTarget, lowerBound, originOfBar, scrollTarget, upperBound, type Axis } from "../src/diagram/scroll";
import type { AnySymbol, ObjectSymbol } from "../src/diagram/types";
import type { Entity } from "../src/decode";
import { block, box, decodeDiagrams, diagramBlock, END, fields, link, paragraph0, rec, records, region, rootPackage, styles } from "./diagram/fixture";

describe("scrolling", () => {
  const a: Axis = { min: -500, max: -100, view: 300 };
  test("bounds keep 20 units of the extent in view", () => {
    assert.equal(lowerBound(a), -780);
    assert.equal(upperBound(a), -120);
  });
  test("a scroll back is held by the lower bound, any other by the upper bound only", () => {
    assert.equal(scrollTarget(-450, -100, a), -550);
    assert.equal(scrollTarget(-700, -100, a), -780);
    assert.equal(scrollTarget(-450, 100, a), -350);
    assert.equal(scrollTarget(-200, 100, a), -120);
    // Below the lower bound a forward scroll is not pulled up to it.
    assert.equal(scrollTarget(-900, 10, a), -890);
  });
  test("a thumbnail jump centres on the point and is held by the upper bound", () => {
    // Thumbnail 150 wide for 400 units: pixel 75 is the middle of the extent.
    assert.equal(jumpTarget(75, 150, a), -300 - 150);
    // A view narrower than 40 would centre beyond the upper bound.
    assert.equal(jumpTarget(150, 150, { ...a, view: 20 }), -120);
    assert.equal(jumpTarget(0, 150, a), -650);
  });
  test("scroll bar positions and origins are inverse; the filler's extremes are the bounds", () => {
    assert.equal(barPosition(-780, a), 0);
    assert.equal(originOfBar(barPosition(-333, a), a), -333);
    // A bar as long as the view: range + view.
    assert.equal(fillerLength(a), 400 + 2 * 280);
    assert.equal(fillerLength(a) - a.view, upperBound(a) - lowerBound(a));
    // A shorter bar scrolls over the same range.
    assert.equal(fillerLength(a, 280) - 280, upperBound(a) - lowerBound(a));
  });
});

const sym = (id: number, x: number, y: number, w: number, h: number) => ({ id, x, y, w, h }) as unknown as ObjectSymbol;

describe("first origin", () => {
  const ext = { minX: -500, minY: -400, maxX: -100, maxY: -50 };
  test("a remembered origin wins", () => {
    assert.deepEqual(firstOrigin([undefined, sym(1, 0, 0, 10, 10)], ext, 300, 200, { x: 7, y: 8 }), { x: 7, y: 8 });
  });
  test("the centre of the extent when an object symbol is visible there (all at negative coordinates)", () => {
    const objs = [undefined, sym(1, -500, -400, 50, 50), sym(2, -150, -100, 50, 50), sym(3, -320, -250, 40, 40)];
    assert.deepEqual(firstOrigin(objs, ext, 300, 200), { x: -450, y: -325 });
    // Touching the viewport's edge counts as visible.
    assert.deepEqual(firstOrigin([undefined, sym(1, -500, -400, 50, 75)], ext, 300, 200), { x: -450, y: -325 });
  });
  test("the first object symbol when none is visible at the centre", () => {
    const far = { minX: 0, minY: 0, maxX: 10000, maxY: 10000 };
    const objs = [undefined, sym(1, 0, 0, 10, 10), sym(2, 9990, 9990, 10, 10)];
    assert.deepEqual(firstOrigin(objs, far, 300, 200), { x: 0, y: 0 });
  });
  test("the extent's corner without object symbols", () => {
    assert.deepEqual(firstOrigin([], { minX: 40, minY: 60, maxX: 9000, maxY: 9000 }, 300, 200), { x: 40, y: 60 });
  });
  test("centring on a symbol never puts the symbol's corner out of view", () => {
    assert.deepEqual(centreOn(sym(1, 100, 100, 50, 20), 300, 200), { x: -25, y: 10 });
    assert.deepEqual(centreOn(sym(1, 100, 100, 500, 400), 300, 200), { x: 100, y: 100 });
  });
});

describe("clicks", () => {
  const A = { kind: "object", id: 1 } as unknown as AnySymbol;
  const B = { kind: "object", id: 2 } as unknown as AnySymbol;
  function run(sel: AnySymbol[], hit: AnySymbol | undefined, mod: Modifier, tap = false) {
    const s = sel.slice();
    const log: string[] = [];
    const name = (x: AnySymbol) => (x === A ? "A" : "B");
    click(s, hit, mod, tap, {
      clear: () => (log.push("clear"), (s.length = 0)),
      add: (x) => (log.push("add " + name(x)), s.push(x)),
      remove: (x) => (log.push("remove " + name(x)), s.splice(s.indexOf(x), 1)),
      open: (x) => void log.push("open " + name(x)),
    });
    return { log, sel: s.map(name) };
  }
  const cases: { name: string; sel: AnySymbol[]; hit?: AnySymbol; mod: Modifier; tap?: boolean; log: string[]; after: string[] }[] = [
    { name: "nothing selected: the hit is selected", sel: [], hit: A, mod: "none", log: ["add A"], after: ["A"] },
    { name: "nothing selected, nothing hit", sel: [], mod: "none", log: [], after: [] },
    { name: "tap on a selected symbol opens it", sel: [A], hit: A, mod: "none", tap: true, log: ["open A"], after: ["A"] },
    { name: "Alt on a selected symbol among several keeps only it", sel: [A, B], hit: A, mod: "alt", log: ["clear", "add A"], after: ["A"] },
    { name: "Shift on the only selected symbol empties the selection", sel: [A], hit: A, mod: "shift", log: ["remove A"], after: [] },
    { name: "a plain click on a selected symbol does nothing", sel: [A, B], hit: A, mod: "none", log: [], after: ["A", "B"] },
    { name: "Shift adds an unselected symbol", sel: [A], hit: B, mod: "shift", log: ["add B"], after: ["A", "B"] },
    { name: "a plain click on an unselected symbol selects it alone", sel: [A], hit: B, mod: "none", log: ["clear", "add B"], after: ["B"] },
    { name: "Shift on nothing keeps the selection", sel: [A], mod: "shift", log: [], after: ["A"] },
    { name: "a click on nothing clears", sel: [A, B], mod: "none", log: ["clear"], after: [] },
  ];
  for (const c of cases) {
    test(c.name, () => {
      const r = run(c.sel, c.hit, c.mod, c.tap);
      assert.deepEqual(r.log, c.log);
      assert.deepEqual(r.sel, c.after);
    });
  }
});

describe("hits and double clicks on a decoded diagram", () => {
  const p0 = paragraph0(
    1,
    styles(),
    rootPackage(),
    block(2, records(rec.entity(10, 1, fields({ 0: "E1" })), rec.entity(11, 1, fields({ 0: "E2" })))),
    block(4, records(rec.relationship(30, 0, 10, 11, fields({ 0: "R" })))),
    diagramBlock(
      5,
      box(2, { id: 1, obj: 10, x: 0, y: 0, w: 100, h: 50 }),
      box(2, { id: 2, obj: 11, x: 300, y: 0, w: 100, h: 50 }),
      // Overlaps symbol 1 and lies over the link's start.
      box(2, { id: 3, obj: 11, x: 80, y: 20, w: 40, h: 40 }),
      link(4, { id: 1, src: 1, dst: 2, obj: 30, points: [[50, 25], [350, 25]] }),
      region({ ftype: 2, id: 2, x: 150, y: 200, w: 60, h: 30, text: "note" }),
      END,
    ),
  );
  const { store, content } = decodeDiagrams([p0]);
  const c = content(5);

  test("the object symbol with the highest id is hit, edges included", () => {
    assert.equal(hitAny(c, 100, 50)?.id, 3);
    assert.equal(hitAny(c, 0, 0)?.id, 1);
    assert.equal(hitAny(c, 100, 0)?.id, 1);
  });
  test("links and free shapes are hit when no object symbol is", () => {
    assert.equal(hitAny(c, 200, 26)?.kind, "link");
    assert.equal(hitAny(c, 200, 40), undefined);
    assert.equal(hitAny(c, 150, 200)?.kind, "region");
  });
  test("a double click on a link under an entity symbol opens the entity", () => {
    const t = detailTarget(c, { x: 110, y: 25 })!;
    assert.deepEqual(detailEvent(store, t), ["showent", 11]);
    assert.deepEqual(detailEvent(store, detailTarget(c, { x: 200, y: 25 })!), ["showrela", 30]);
    const fr = detailEvent(store, detailTarget(c, { x: 160, y: 210 })!)!;
    assert.equal(fr[0], "showfpr");
    assert.equal((fr[1] as { text: string }).text, "note");
  });
  test("a two-finger tap keeps the symbol only when it holds both fingers", () => {
    assert.equal(detailTarget(c, { x: 10, y: 10 }, { x: 20, y: 20 })?.id, 1);
    // The second finger is off symbol 1 but on the link: the link under both fingers.
    assert.equal(detailTarget(c, { x: 110, y: 25 }, { x: 200, y: 25 })?.kind, "link");
    assert.equal(detailTarget(c, { x: 10, y: 10 }, { x: 500, y: 500 }), undefined);
  });
  test("the entity's symbols are listed for the tree's links", () => {
    assert.deepEqual((store.get(11) as Entity).symbols.map((s) => (s as ObjectSymbol).id), [2, 3]);
  });
});

describe("wheel", () => {
  const ev = (o: Partial<WheelEvent & { wheelDelta: number; wheelDeltaX: number }>) =>
    ({ deltaX: 0, deltaY: 0, detail: 0, ...o }) as WheelEvent;
  test("the view scrolls by the deltas, so content follows the wheel", () => {
    assert.deepEqual(wheelAmounts(ev({ deltaY: 100 }), false), [0, 100]);
    assert.deepEqual(wheelAmounts(ev({ deltaX: -40 }), false), [-40, 0]);
  });
  test("a vertical step moves as far as a horizontal step of the same size", () => {
    assert.equal(wheelAmounts(ev({ deltaY: 53 }), false)[1], wheelAmounts(ev({ deltaX: 53 }), false)[0]);
  });
  test("legacy deltas, and Firefox on Windows five times", () => {
    assert.deepEqual(wheelAmounts(ev({ wheelDelta: 120 }), false), [0, -120]);
    assert.deepEqual(wheelAmounts(ev({ wheelDeltaX: -120 }), false), [120, 0]);
    assert.deepEqual(wheelAmounts(ev({ detail: 3 }), false), [0, 3]);
    assert.deepEqual(wheelAmounts(ev({ deltaY: 3 }), true), [0, 15]);
  });
});

describe("thumbnail scale", () => {
  test("150 pixels for the longer side; nothing for an empty extent", () => {
    assert.equal(thumbScale({ minX: -100, minY: 0, maxX: 200, maxY: 100 }), 0.5);
    // Only links: the extent keeps its start values.
    assert.equal(thumbScale({ minX: 10000, minY: 10000, maxX: -10000, maxY: -10000 }), 0);
    assert.equal(thumbScale({ minX: 5, minY: 5, maxX: 5, maxY: 5 }), 0);
  });
});

describe("swipe guard", () => {
  // A panel with a scrolling child: elements as far as the guard looks at them.
  function tree(scrollLeft: number) {
    const panel = { scrollWidth: 200, clientWidth: 200, scrollLeft: 0, parentElement: null, closest: () => panel } as unknown as Element;
    const inner = { scrollWidth: 900, clientWidth: 200, scrollLeft, parentElement: panel, closest: () => panel } as unknown as Element;
    const outside = { closest: () => null } as unknown as Element;
    return { inner, outside };
  }
  test("a swipe to the left over a panel that cannot scroll further left is held back", () => {
    assert.equal(blocksSwipe(tree(0).inner, -30, 5), true);
    assert.equal(blocksSwipe(tree(40).inner, -30, 5), false);
  });
  test("other movements and other places are left alone", () => {
    assert.equal(blocksSwipe(tree(0).inner, 30, 5), false);
    assert.equal(blocksSwipe(tree(0).inner, -5, 30), false);
    assert.equal(blocksSwipe(tree(0).outside, -30, 0), false);
  });
});
