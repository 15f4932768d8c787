// The objects behind each count of a package. Entities, tables, views,
// procedures and sequences name their package; the other kinds do not, so
// they are placed by the order the model arrives in: every package's
// records come together, packages in the order of the package block, and
// a package's count tells how many of a kind are its own. A record that
// names its package, or a diagram of a package, tells that everything after
// it belongs to that package or a later one.
import { PACKAGE_COUNTS, type Domain, type ModelObject, type Package, type User } from "../decode/records";
import { TAG } from "../decode/format";
import type { ModelStore } from "../decode/store";

/** What a count node lists: model objects, or the model's domains and users. */
export type Listed = ModelObject | Domain | User;

/** A package count's position (see PACKAGE_COUNTS) by the kind of object it counts. */
export const CATEGORY_OF_KIND: { readonly [kind: string]: number } = {
  entity: 0,
  relationship: 1,
  inheritance: 2,
  inheritanceLink: 3,
  traceLink: 4,
  domain: 5,
  user: 6,
  sequence: 7,
  view: 8,
  reference: 9,
  vreference: 10,
  table: 11,
  procedure: 12,
};

const OWN_PACKAGE = new Set(["entity", "table", "view", "procedure", "sequence"]);

export function packageCount(p: Package, category: number): number {
  const n = p.f[TAG.package.entityCount + category];
  return typeof n === "number" && n > 0 ? n : 0;
}

/** The store's objects with the unnumbered ones where they came. */
export function* arrivalOrder(store: ModelStore): Generator<ModelObject> {
  const extra = store.unnumbered;
  let k = 0;
  let at = 0;
  for (const o of store.objects.values()) {
    yield o;
    at++;
    for (; k < extra.length && extra[k][0] <= at; k++) yield extra[k][1];
  }
  for (; k < extra.length; k++) yield extra[k][1];
}

interface Placed {
  /** How many objects the store held when placed: placed again when it grew. */
  sizes: string;
  byPackage: Map<number, Listed[][]>;
}

const placed = new WeakMap<ModelStore, Placed>();

function place(store: ModelStore): Map<number, Listed[][]> {
  const sizes = `${store.objects.size},${store.unnumbered.length},${store.domains.size},${store.users.size}`;
  const known = placed.get(store);
  if (known && known.sizes === sizes) return known.byPackage;

  const packages: Package[] = [];
  for (const o of store.objects.values()) if (o.kind === "package") packages.push(o);
  const index = new Map<number, number>();
  const byPackage = new Map<number, Listed[][]>();
  packages.forEach((p, i) => {
    index.set(p.id, i);
    byPackage.set(
      p.id,
      PACKAGE_COUNTS.map(() => []),
    );
  });
  const diagramPackage = new Map<number, number>();
  packages.forEach((p, i) => p.diagrams.forEach((d) => diagramPackage.set(d.id, i)));
  const lists = (i: number) => byPackage.get(packages[i].id)!;

  // Per category, the package that takes the next object: never before the floor.
  const next = PACKAGE_COUNTS.map(() => 0);
  const take = (category: number, obj: Listed, floor: number) => {
    let i = Math.max(next[category], floor);
    while (i < packages.length && lists(i)[category].length >= packageCount(packages[i], category)) i++;
    // More objects than counted: the package of the floor keeps them.
    if (i >= packages.length) i = Math.min(floor, packages.length - 1);
    next[category] = i;
    lists(i)[category].push(obj);
  };

  if (packages.length > 0) {
    let floor = 0;
    for (const o of arrivalOrder(store)) {
      const category = CATEGORY_OF_KIND[o.kind];
      if (OWN_PACKAGE.has(o.kind)) {
        const i = index.get((o as { pid: number }).pid);
        if (i === undefined) continue;
        floor = Math.max(floor, i);
        lists(i)[category].push(o);
      } else if (o.kind === "diagram") {
        floor = Math.max(floor, diagramPackage.get(o.id) ?? floor);
      } else if (category !== undefined) take(category, o, floor);
    }
    // Domains and users come in one list each, in the order of the packages.
    for (const d of store.domains.values()) take(CATEGORY_OF_KIND.domain, d, 0);
    for (const u of store.users.values()) take(CATEGORY_OF_KIND.user, u, 0);
  }
  placed.set(store, { sizes, byPackage });
  return byPackage;
}

/** The objects a package's count (by its position in PACKAGE_COUNTS) stands for, in arrival order. */
export function packageMembers(store: ModelStore, packageId: number, category: number): Listed[] {
  return place(store).get(packageId)?.[category] ?? [];
}
