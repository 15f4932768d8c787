// Titles of object symbols: shortcut prefix, owner prefix, synonym suffix.
import { ownPackageName, type ModelObject, type ModelStore } from "../decode";
import { ownerTitle, plain, titleOf } from "./titles";
import type { ObjectSymbol } from "./types";

/** The object shown: a shortcut's target (looked up again when unknown), else the object named. */
export function shownObject(store: ModelStore, s: ObjectSymbol): ModelObject | undefined {
  return store.resolve(s.ref);
}

export function viaShortcut(s: ObjectSymbol): boolean {
  return s.ref?.kind === "shortcut";
}

export function synonymSuffix(s: ObjectSymbol): string {
  return s.synonym ? " : " + s.synonym : "";
}

/** The package name and "/" that precede the title of a symbol reached through a shortcut. */
export function shortcutPrefix(store: ModelStore, s: ObjectSymbol, o: ModelObject | undefined): string {
  if (!viaShortcut(s) || !o) return "";
  if (o.kind === "entity" || o.kind === "table" || o.kind === "view" || o.kind === "procedure") {
    return plain(ownPackageName(store, o)) + "/";
  }
  return "";
}

/**
 * The full title of a symbol. ownerFlag adds the owner's title and "."
 * (tables and views); useName titles by name whatever the display choice.
 */
export function symbolTitle(store: ModelStore, s: ObjectSymbol, o: ModelObject | undefined, ownerFlag = false, useName = false): string {
  if (!o || o.kind === "inheritanceLink" || o.kind === "traceLink") return "";
  let t = titleOf(store, o, useName);
  if (ownerFlag) {
    const ow = ownerTitle(store, o, useName);
    if (ow !== "") t = ow + "." + t;
  }
  return shortcutPrefix(store, s, o) + t + synonymSuffix(s);
}
