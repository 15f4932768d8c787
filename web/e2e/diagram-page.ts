// What the diagram tests read from a page: the view's state, symbols in
// view and pixels of the three layers, all in diagram units.
import type { Page } from "playwright-core";
import type { TestWindow } from "./helpers/pagewindow";

export interface ViewInfo {
  shown: number | null;
  ox: number;
  oy: number;
  zoom: number;
  width: number;
  height: number;
  ratio: number;
  extent: { minX: number; minY: number; maxX: number; maxY: number } | null;
  thumb: { width: number; height: number; scale: number } | null;
  selection: number[];
  draws: number;
  redraw: boolean;
  /** Loaded diagrams of the store, by id. */
  diagrams: number[];
  /** The container's top-left corner on the page. */
  left: number;
  top: number;
}

export function viewInfo(page: Page): Promise<ViewInfo> {
  return page.evaluate(() => {
    const m = (window as unknown as TestWindow).$model;
    const v = m.diagrams;
    const c = v.shown;
    const r = v.container.getBoundingClientRect();
    const t = c?.thumbnail;
    return {
      shown: c ? c.diagram.id : null,
      ox: v.ox,
      oy: v.oy,
      zoom: v.zoom,
      width: v.width,
      height: v.height,
      ratio: v.ratio,
      extent: c ? { ...c.extent } : null,
      thumb: t && t.canvas ? { width: t.width, height: t.height, scale: t.scale } : null,
      selection: c ? c.selection.map((s) => s.id) : [],
      draws: v.stats.draws,
      redraw: c ? c.redraw : false,
      diagrams: [...m.store.objects.values()].filter((o) => o.kind === "diagram" && o.loaded).map((o) => o.id),
      left: r.left,
      top: r.top,
    };
  });
}

/** Shows a diagram through the bus and waits until it is drawn. */
export async function showAndWait(page: Page, id: number, symbolId?: number): Promise<ViewInfo> {
  await page.evaluate(([d, s]) => (window as unknown as TestWindow).$page.bus.post("sdgm", d, s ?? undefined), [id, symbolId ?? null] as const);
  await waitDrawn(page, id);
  return viewInfo(page);
}

export async function waitDrawn(page: Page, id?: number): Promise<void> {
  await page.waitForFunction(
    (want) => {
      const v = (window as unknown as TestWindow).$model?.diagrams;
      const c = v?.shown;
      return !!c && (want === null || c.diagram.id === want) && !c.redraw && v.stats.draws > 0;
    },
    id ?? null,
    { timeout: 20000 },
  );
}

export interface ProbeSymbol {
  id: number;
  type: number;
  x: number;
  y: number;
  w: number;
  h: number;
  line: string;
  objectKind: string;
  objectId: number;
}

/**
 * Entity, table and view symbols wholly in the visible part of the view,
 * with a solid outline, that no other object symbol overlaps (3 units around).
 */
export function symbolsInView(page: Page): Promise<ProbeSymbol[]> {
  return page.evaluate(() => {
    const m = (window as unknown as TestWindow).$model;
    const v = m.diagrams;
    const c = v.shown;
    if (!c) return [];
    const z = v.zoom;
    const vis = { x0: v.ox + 4 / z, y0: v.oy + 4 / z, x1: v.ox + (v.width - 20 - 4) / z, y1: v.oy + (v.height - 20 - 4) / z };
    const all = c.objects.filter((s) => s !== undefined);
    const out: ProbeSymbol[] = [];
    for (const s of all) {
      if (![2, 11, 12].includes(s.type) || !s.lfs || (s.lfs.dash >= 2 && s.lfs.dash <= 5)) continue;
      if (s.x < vis.x0 || s.y < vis.y0 || s.x + s.w > vis.x1 || s.y + s.h > vis.y1) continue;
      const near = all.some(
        (o) => o !== s && o.x <= s.x + s.w + 3 && o.x + o.w >= s.x - 3 && o.y <= s.y + s.h + 3 && o.y + o.h >= s.y - 3,
      );
      if (near) continue;
      const obj = m.store.resolve(s.ref);
      out.push({ id: s.id, type: s.type, x: s.x, y: s.y, w: s.w, h: s.h, line: s.lfs.lineColor.toLowerCase(), objectKind: obj?.kind ?? "", objectId: obj?.id ?? 0 });
    }
    return out;
  });
}

/** The pixel of a layer (0 links, 1 symbols, 2 selection) at a diagram point, as [r, g, b, a]. */
export function pixel(page: Page, layer: number, x: number, y: number): Promise<number[]> {
  return page.evaluate(
    ([l, px, py]) => {
      const v = (window as unknown as TestWindow).$model.diagrams;
      const ctx = v.canvases[l].getContext("2d")!;
      const s = v.ratio * v.zoom;
      const d = ctx.getImageData(Math.floor((px - v.ox) * s), Math.floor((py - v.oy) * s), 1, 1).data;
      return [d[0], d[1], d[2], d[3]];
    },
    [layer, x, y] as const,
  );
}

/** Page coordinates of a diagram point. */
export const at = (v: ViewInfo, x: number, y: number) => ({ x: v.left + (x - v.ox) * v.zoom, y: v.top + (y - v.oy) * v.zoom });

/** Sets the zoom about the view's centre through the view, and waits for the drawing. */
export async function zoomTo(page: Page, z: number): Promise<ViewInfo> {
  await page.evaluate((zz) => (window as unknown as TestWindow).$model.diagrams.zoomTo(zz), z);
  await waitDrawn(page);
  return viewInfo(page);
}

export function hex(rgba: number[]): string {
  return "#" + rgba.slice(0, 3).map((n) => n.toString(16).padStart(2, "0")).join("");
}
