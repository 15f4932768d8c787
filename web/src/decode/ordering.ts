// Ordering of the package tree after each package block.
import { toPlain } from "../shared/escape";
import type { ModelStore } from "./store";

function byName(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/**
 * From the root package down: child packages in ascending order of name
 * (character codes), other child ids keep their places; diagram lists in
 * ascending order of diagram name.
 */
export function orderPackageTree(store: ModelStore): void {
  const seen = new Set<number>();
  const walk = (id: number): void => {
    const p = store.package(id);
    if (!p || seen.has(id)) return;
    seen.add(id);
    const slots: number[] = [];
    const pkgs: { id: number; key: string }[] = [];
    p.children.forEach((cid, i) => {
      const c = store.package(cid);
      if (c) {
        slots.push(i);
        pkgs.push({ id: cid, key: toPlain(c.name) });
      }
    });
    pkgs.sort((a, b) => byName(a.key, b.key));
    slots.forEach((slot, i) => (p.children[slot] = pkgs[i].id));
    p.diagrams.sort((a, b) => byName(toPlain(a.name), toPlain(b.name)));
    for (const cid of p.children) walk(cid);
  };
  if (store.root) walk(store.root.id);
}
