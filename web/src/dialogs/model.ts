// The model's properties, opened from the root of the tree: the root
// package's texts, what kind of model it is, and the counts of all packages.
import { PACKAGE_COUNTS, type Package } from "../decode/records";
import type { ModelStore } from "../decode/store";
import { TREE_CATEGORIES } from "../tree/labels";
import { DetailDialog } from "./detail";
import { MODEL_KINDS, MODEL_PROPS, MODEL_TITLE } from "./labels";
import { packageCount } from "./members";

/** Each count summed over the packages of the store, in the order of PACKAGE_COUNTS. */
export function modelCounts(store: ModelStore): number[] {
  const sums = PACKAGE_COUNTS.map(() => 0);
  for (const o of store.objects.values()) {
    if (o.kind === "package") PACKAGE_COUNTS.forEach((_, i) => (sums[i] += packageCount(o, i)));
  }
  return sums;
}

/** 0 physical (tables, views, references or procedures), 1 logical. */
export function modelKind(counts: readonly number[]): 0 | 1 {
  const physical = ["tableCount", "viewCount", "referenceCount", "procedureCount", "sequenceCount"] as const;
  return physical.some((k) => counts[PACKAGE_COUNTS.indexOf(k)] > 0) ? 0 : 1;
}

export class ModelDialog extends DetailDialog<Package> {
  private readonly props = this.grid();
  private readonly counts = this.grid();

  protected fill(root: Package): void {
    const store = this.ctx.store;
    const lang = this.lang;
    const L = MODEL_PROPS[lang];
    this.setPlainTitle(MODEL_TITLE[lang]);
    const counts = modelCounts(store);
    let packages = 0;
    let diagrams = 0;
    for (const o of store.objects.values()) {
      if (o.kind === "package") packages++;
      else if (o.kind === "diagram") diagrams++;
    }
    const p = this.props.begin();
    p.pairs([
      [L[0], root.name],
      [L[1], root.code],
    ]);
    p.pairs([
      [L[2], MODEL_KINDS[lang][modelKind(counts)]],
      [L[3], root.stereoType],
    ]);
    const cells = p.pairs([[L[4], ""]], 3);
    this.diagramLink(cells[1], root.defaultDiagram);
    p.pairs([[L[5], root.comment]], 3);
    p.end();

    const g = this.counts.begin();
    const rows: [string, number][] = [
      [L[6], packages],
      [L[7], diagrams],
      ...counts.map((n, i): [string, number] => [TREE_CATEGORIES[lang][i], n]),
    ];
    for (let i = 0; i < rows.length; i += 4) {
      const row = rows.slice(i, i + 4);
      g.pairs(row.map(([l, n]) => [l, String(n)]), 1 + 2 * (4 - row.length));
    }
    g.end();
  }
}
