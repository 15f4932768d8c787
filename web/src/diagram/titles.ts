// Plain texts of model objects as the symbols show them: titles by the
// display choice, stereotypes, owners. The store holds page mark-up.
import { owner, str, type ModelObject, type ModelStore } from "../decode";
import { toPlain } from "../shared/escape";

/** The stereotype of a record by its kind, as mark-up; empty when it has none. */
export function stereotypeOf(o: ModelObject): string {
  switch (o.kind) {
    case "entity":
    case "package":
      return o.stereoType;
    case "table":
    case "view":
      return str(o.f[2]);
    case "procedure":
      return str(o.f[3]);
    default:
      return "";
  }
}

/** An object's name or code by the display choice (or its name), as plain text. */
export function titleOf(store: ModelStore, o: { name: string; code: string } | undefined, byName = false): string {
  if (!o) return "";
  return toPlain(store.displayChoice === 1 && !byName ? o.code : o.name);
}

/** The title of a table's, view's or procedure's owner, or empty. */
export function ownerTitle(store: ModelStore, o: ModelObject, byName = false): string {
  if (o.kind !== "table" && o.kind !== "view" && o.kind !== "procedure") return "";
  const u = owner(store, o);
  return u ? titleOf(store, u, byName) : "";
}

export function plain(markup: string): string {
  return toPlain(markup);
}
