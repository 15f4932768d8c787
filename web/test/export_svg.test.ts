// The SVG writer against the canvas: the same drawing code runs through a
// recording canvas and through the writer, and for a table of shapes the
// SVG's outline follows the canvas path (both flattened to points here,
// each by its own rules), its paint is the canvas's, and the document is
// well-formed XML whose texts read back as they were drawn.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { XMLParser, XMLValidator } from "fast-xml-parser";
import { Pen } from "../src/diagram/pen";
import { fillPaint } from "../src/diagram/fill";
import { drawLink } from "../src/diagram/draw_link";
import type { LineFillStyle } from "../src/decode";
import { LinkSymbol, ObjectSymbol, type Pt } from "../src/diagram/types";
import { SvgContext, fontAttributes } from "../src/export/svg";
import { fakeContext, type Call } from "./diagram/fakecanvas";

type P = [number, number];
const STEPS = 24;

/** Points along the canvas path of the recorded calls, by the canvas's own definitions. */
function canvasPoints(calls: Call[]): P[] {
  const out: P[] = [];
  let cur: P | undefined;
  let start: P | undefined;
  const arcPoints = (cx: number, cy: number, rx: number, ry: number, a0: number, a1: number) => {
    let d = a1 - a0;
    d = d >= 2 * Math.PI ? 2 * Math.PI : ((d % (2 * Math.PI)) + 2 * Math.PI) % (2 * Math.PI);
    const first: P = [cx + rx * Math.cos(a0), cy + ry * Math.sin(a0)];
    if (cur) line(first);
    for (let i = 0; i <= STEPS; i++) out.push([cx + rx * Math.cos(a0 + (d * i) / STEPS), cy + ry * Math.sin(a0 + (d * i) / STEPS)]);
    cur = out[out.length - 1];
    start ??= first;
  };
  const line = (p: P) => {
    if (cur) for (let i = 1; i <= STEPS; i++) out.push([cur[0] + ((p[0] - cur[0]) * i) / STEPS, cur[1] + ((p[1] - cur[1]) * i) / STEPS]);
    else out.push(p);
    cur = p;
  };
  for (const { op, args } of calls) {
    const a = args as number[];
    if (op === "moveTo") {
      cur = start = [a[0], a[1]];
      out.push(cur);
    } else if (op === "lineTo") line([a[0], a[1]]);
    else if (op === "closePath" && start) line(start);
    else if (op === "rect") {
      cur = start = [a[0], a[1]];
      out.push(cur);
      for (const p of [[a[0] + a[2], a[1]], [a[0] + a[2], a[1] + a[3]], [a[0], a[1] + a[3]], [a[0], a[1]]] as P[]) line(p);
    } else if (op === "quadraticCurveTo" && cur) {
      const p0 = cur;
      for (let i = 1; i <= STEPS; i++) {
        const t = i / STEPS;
        const u = 1 - t;
        out.push([u * u * p0[0] + 2 * u * t * a[0] + t * t * a[2], u * u * p0[1] + 2 * u * t * a[1] + t * t * a[3]]);
      }
      cur = [a[2], a[3]];
    } else if (op === "arc") arcPoints(a[0], a[1], a[2], a[2], a[3], a[4]);
    else if (op === "ellipse") arcPoints(a[0], a[1], a[2], a[3], a[5], a[6]);
    else if (op === "arcTo" && cur) {
      // The circle of radius r inside the corner at P1, on the bisector; the arc runs between its feet on both lines.
      const [x1, y1, x2, y2, r] = a;
      const u = norm([cur[0] - x1, cur[1] - y1]);
      const v = norm([x2 - x1, y2 - y1]);
      const half = Math.acos(u[0] * v[0] + u[1] * v[1]) / 2;
      const bis = norm([u[0] + v[0], u[1] + v[1]]);
      const c: P = [x1 + (bis[0] * r) / Math.sin(half), y1 + (bis[1] * r) / Math.sin(half)];
      const foot = (w: P): P => {
        const k = (c[0] - x1) * w[0] + (c[1] - y1) * w[1];
        return [x1 + w[0] * k, y1 + w[1] * k];
      };
      const f1 = foot(u);
      const f2 = foot(v);
      line(f1);
      const a0 = Math.atan2(f1[1] - c[1], f1[0] - c[0]);
      let d = Math.atan2(f2[1] - c[1], f2[0] - c[0]) - a0;
      if (d > Math.PI) d -= 2 * Math.PI;
      if (d < -Math.PI) d += 2 * Math.PI;
      for (let i = 1; i <= STEPS; i++) out.push([c[0] + r * Math.cos(a0 + (d * i) / STEPS), c[1] + r * Math.sin(a0 + (d * i) / STEPS)]);
      cur = f2;
    }
  }
  return out;
}

function norm(p: P): P {
  const l = Math.hypot(p[0], p[1]);
  return [p[0] / l, p[1] / l];
}

/** Points along an SVG path of the commands the writer uses (M L Q A h v Z), arcs by the SVG's endpoint rules. */
function svgPoints(d: string): P[] {
  const out: P[] = [];
  const tokens = d.match(/[MLQAhvZ]|-?\d+(?:\.\d+)?(?:e-?\d+)?/g) ?? [];
  let i = 0;
  let cur: P = [0, 0];
  let start: P = [0, 0];
  const num = () => Number(tokens[i++]);
  const line = (p: P) => {
    for (let k = 1; k <= STEPS; k++) out.push([cur[0] + ((p[0] - cur[0]) * k) / STEPS, cur[1] + ((p[1] - cur[1]) * k) / STEPS]);
    cur = p;
  };
  while (i < tokens.length) {
    const c = tokens[i++];
    if (c === "M") {
      cur = start = [num(), num()];
      out.push(cur);
    } else if (c === "L") line([num(), num()]);
    else if (c === "h") line([cur[0] + num(), cur[1]]);
    else if (c === "v") line([cur[0], cur[1] + num()]);
    else if (c === "Z") line(start);
    else if (c === "Q") {
      const q: P = [num(), num()];
      const e: P = [num(), num()];
      const p0 = cur;
      for (let k = 1; k <= STEPS; k++) {
        const t = k / STEPS;
        const u = 1 - t;
        out.push([u * u * p0[0] + 2 * u * t * q[0] + t * t * e[0], u * u * p0[1] + 2 * u * t * q[1] + t * t * e[1]]);
      }
      cur = e;
    } else if (c === "A") {
      const rx = num();
      const ry = num();
      num();
      const large = num();
      const sweep = num();
      const e: P = [num(), num()];
      // Centre from the end points (SVG's conversion to centre form, no rotation).
      const dx = (cur[0] - e[0]) / 2;
      const dy = (cur[1] - e[1]) / 2;
      const num2 = rx * rx * ry * ry - rx * rx * dy * dy - ry * ry * dx * dx;
      const k = (large === sweep ? -1 : 1) * Math.sqrt(Math.max(0, num2 / (rx * rx * dy * dy + ry * ry * dx * dx)));
      const cx = (k * rx * dy) / ry + (cur[0] + e[0]) / 2;
      const cy = (-k * ry * dx) / rx + (cur[1] + e[1]) / 2;
      const a0 = Math.atan2((cur[1] - cy) / ry, (cur[0] - cx) / rx);
      let da = Math.atan2((e[1] - cy) / ry, (e[0] - cx) / rx) - a0;
      if (sweep && da < 0) da += 2 * Math.PI;
      if (!sweep && da > 0) da -= 2 * Math.PI;
      for (let s = 1; s <= STEPS; s++) out.push([cx + rx * Math.cos(a0 + (da * s) / STEPS), cy + ry * Math.sin(a0 + (da * s) / STEPS)]);
      cur = e;
    }
  }
  return out;
}

/** The farthest any point of one outline lies from the other's polyline, both ways. */
function distance(a: P[], b: P[]): number {
  const toSegment = (p: P, q: P, r: P) => {
    const dx = r[0] - q[0];
    const dy = r[1] - q[1];
    const l = dx * dx + dy * dy;
    const t = l === 0 ? 0 : Math.max(0, Math.min(1, ((p[0] - q[0]) * dx + (p[1] - q[1]) * dy) / l));
    return Math.hypot(p[0] - q[0] - t * dx, p[1] - q[1] - t * dy);
  };
  const one = (from: P[], to: P[]) => Math.max(...from.map((p) => Math.min(...to.slice(1).map((r, i) => toSegment(p, to[i], r)))));
  return Math.max(one(a, b), one(b, a));
}

function svgContext(): SvgContext {
  return new SvgContext(400, 300, { measure: (_f, t) => [...t].length * 6, imageUrl: () => "data:image/png;base64,AA==" });
}

const parser = new XMLParser({ ignoreAttributes: false, attributeNamePrefix: "", preserveOrder: true, trimValues: false, processEntities: true, htmlEntities: false });

/** Well-formed, and its elements in document order with their attributes and text. */
function readBack(svg: string): { tag: string; attrs: Record<string, string>; text: string }[] {
  assert.equal(XMLValidator.validate(svg), true);
  const out: { tag: string; attrs: Record<string, string>; text: string }[] = [];
  const walk = (nodes: Record<string, unknown>[]) => {
    for (const n of nodes) {
      const tag = Object.keys(n).find((k) => k !== ":@")!;
      if (tag === "#text" || tag === "?xml") continue;
      const kids = n[tag] as Record<string, unknown>[];
      const text = kids.filter((k) => "#text" in k).map((k) => String(k["#text"])).join("");
      out.push({ tag, attrs: (n[":@"] ?? {}) as Record<string, string>, text });
      walk(kids);
    }
  };
  walk(parser.parse(svg));
  return out;
}

const LFS = { fillColor: "#ffffc0", gradientColor: "#4080ff", gradientMode: 64, lineColor: "#0000ff", dash: 1 } as unknown as LineFillStyle;

/** Drawing code of each shape: what the diagram drawing does for it, through the pen. */
const SHAPES: [name: string, draw: (pen: Pen) => void][] = [
  ["rectangle", (p) => (p.begin(), p.R(20, 30, 120, 60), p.fill(), p.stroke())],
  ["rounded box", (p) => (p.begin(), p.roundRect(20, 30, 120, 60, 8), p.stroke())],
  ["circle and ellipse halves", (p) => (p.begin(), p.circle(60, 60, 12), p.ellipse(150, 80, 40, 10, Math.PI, 0), p.stroke())],
  ["curves of a free shape", (p) => (p.begin(), p.M(10, 50), p.Q(10, 10, 60, 10), p.Q(110, 10, 110, 50), p.Z(), p.stroke())],
  ["gradient box", (p) => (p.begin(), p.R(20, 30, 120, 60), p.fillStyle(fillPaint(p, LFS, 20, 30, 120, 60)), p.fill())],
];

describe("SVG writer against the canvas", () => {
  for (const [name, draw] of SHAPES) {
    test(`${name}: the SVG outline follows the canvas path`, () => {
      const { ctx, calls } = fakeContext();
      draw(new Pen(ctx, 2).at(10, 10));
      const svg = svgContext();
      draw(new Pen(svg, 2).at(10, 10));
      const paths = readBack(svg.toString()).filter((e) => e.tag === "path");
      assert.ok(paths.length > 0);
      // Painting the same path twice (fill, then stroke) writes it twice.
      const dist = distance(canvasPoints(calls), svgPoints(paths[0].attrs.d));
      assert.ok(dist < 0.5, `${dist}: ${paths[0].attrs.d}`);
    });
  }

  test("a gradient: the canvas's axis and stops, referenced by the fill", () => {
    const { ctx, calls } = fakeContext();
    const draw = (p: Pen) => (p.begin(), p.R(20, 30, 120, 60), p.fillStyle(fillPaint(p, LFS, 20, 30, 120, 60)), p.fill());
    draw(new Pen(ctx, 1));
    const svg = svgContext();
    draw(new Pen(svg, 1));
    const els = readBack(svg.toString());
    const g = els.find((e) => e.tag === "linearGradient")!;
    const axis = calls.find((c) => c.op === "linear")!.args as number[];
    assert.deepEqual([g.attrs.x1, g.attrs.y1, g.attrs.x2, g.attrs.y2].map(Number), axis);
    const stops = calls.filter((c) => c.op === "stop").map((c) => [c.args[0], c.args[1]]);
    assert.deepEqual(els.filter((e) => e.tag === "stop").map((e) => [Number(e.attrs.offset), e.attrs["stop-color"]]), stops);
    assert.equal(els.find((e) => e.tag === "path")!.attrs.fill, `url(#${g.attrs.id})`);
  });

  test("a dashed reference link: the dash pattern, the filled arrow and the line in the link's colour", () => {
    const a = new ObjectSymbol(undefined as never, 12, 1, undefined, 0, 0, 0, 100, 50, 0, 0, undefined, undefined);
    const b = new ObjectSymbol(undefined as never, 12, 2, undefined, 0, 300, 0, 100, 50, 0, 0, undefined, undefined);
    const pts: Pt[] = [{ x: 50, y: 25 }, { x: 200, y: 25 }, { x: 350, y: 25 }];
    const link = new LinkSymbol(undefined as never, 13, 1, undefined, a, b, undefined, 3, "#cc0000", pts, "", "");
    const { ctx, calls } = fakeContext();
    drawLink(new Pen(ctx, 1), link);
    const svg = svgContext();
    drawLink(new Pen(svg, 1), link);
    const paths = readBack(svg.toString()).filter((e) => e.tag === "path");
    const dash = calls.filter((c) => c.op === "setLineDash").map((c) => c.args[0] as number[]).find((d) => d.length > 0)!;
    const dashed = paths.filter((p) => p.attrs["stroke-dasharray"]);
    assert.equal(dashed.length, 1);
    assert.deepEqual(dashed[0].attrs["stroke-dasharray"].split(" ").map(Number), dash);
    assert.equal(dashed[0].attrs.stroke, "#cc0000");
    assert.equal(dashed[0].attrs["stroke-linejoin"], "bevel");
    // The arrow: filled in the line colour and stroked solid.
    const arrow = paths.filter((p) => p.attrs.fill === "#cc0000");
    assert.equal(arrow.length, 1);
    assert.ok(paths.some((p) => p.attrs.d === arrow[0].attrs.d && p.attrs.fill === "none" && !p.attrs["stroke-dasharray"]));
  });

  test("texts with CJK and <&\" stay text, at the canvas's place, in its font", () => {
    const words = ["客户 <订单> & \"引用\"", "a  b", "\u{20bb7}野家"];
    const { ctx, calls } = fakeContext();
    const svg = svgContext();
    for (const c of [ctx, svg]) {
      const p = new Pen(c, 1).at(5, 5);
      p.font('bold 13px "Noto Sans CJK SC", SimSun, sans-serif');
      words.forEach((w, i) => p.text(w, 20, 40 + i * 20));
    }
    const texts = readBack(svg.toString()).filter((e) => e.tag === "text");
    assert.deepEqual(texts.map((t) => t.text), words);
    const drawn = calls.filter((c) => c.op === "fillText").map((c) => [c.args[1], c.args[2]]);
    assert.deepEqual(texts.map((t) => [Number(t.attrs.x), Number(t.attrs.y)]), drawn);
    assert.deepEqual([texts[0].attrs["font-family"], texts[0].attrs["font-size"], texts[0].attrs["font-weight"]], ['"Noto Sans CJK SC", SimSun, sans-serif', "13", "bold"]);
  });

  test("clips and symbol groups nest and close; a picture is embedded", () => {
    const svg = svgContext();
    const p = new Pen(svg, 1);
    svg.beginGroup({ "data-kind": "table", "data-code": 'T<1>&"' });
    p.save();
    p.begin();
    p.R(0, 0, 50, 50);
    p.clip();
    p.text("inside", 2, 12);
    p.restore();
    p.image({ width: 20, height: 6 } as unknown as HTMLCanvasElement, 10, 40, 20, 6);
    svg.endGroup();
    const els = readBack(svg.toString());
    const g = els.find((e) => e.tag === "g" && e.attrs["data-kind"])!;
    assert.equal(g.attrs["data-code"], 'T<1>&"');
    assert.ok(els.some((e) => e.tag === "clipPath"));
    assert.equal(els.find((e) => e.tag === "image")?.attrs.href, "data:image/png;base64,AA==");
  });

  test("font texts become SVG font attributes", () => {
    const cases: [string, string][] = [
      ["normal normal 13px Arial, sans-serif", ' font-family="Arial, sans-serif" font-size="13"'],
      ["italic bold 9.5px SimSun", ' font-family="SimSun" font-size="9.5" font-style="italic" font-weight="bold"'],
      ["600 20px \"Liberation Sans\"", ' font-family="&quot;Liberation Sans&quot;" font-size="20" font-weight="600"'],
    ];
    for (const [font, want] of cases) assert.equal(fontAttributes(font), want, font);
  });
});
