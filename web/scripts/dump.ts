// The object store as text, so that two stores can be compared line by
// line: by scripts/store_dump.ts for two decoders, and by the end-to-end
// tests for two pages.
import type { ModelStore } from "../src/decode";
import type { DiagramContent } from "../src/diagram/types";
import type { Diagram } from "../src/decode/records";

/** Caches made on demand, not content. */
const SKIP = new Set(["byId", "byCode"]);

function getters(o: object): string[] {
  const out: string[] = [];
  for (let p = Object.getPrototypeOf(o); p && p !== Object.prototype; p = Object.getPrototypeOf(p)) {
    for (const [k, d] of Object.entries(Object.getOwnPropertyDescriptors(p))) if (d.get && !out.includes(k)) out.push(k);
  }
  return out.sort();
}

/**
 * The whole store as text, a line per record: its own members and getters,
 * followed by each diagram's symbols. `contents` gives a diagram's symbols;
 * it is the page's own where the store is a page's. `omit` leaves out
 * members by name (a page's view state).
 */
export function dumpStore(
  store: ModelStore,
  errors: string[],
  warnings: string[],
  contents: (d: Diagram) => DiagramContent | undefined,
  omit: ReadonlySet<string> = new Set(),
): string {
  const top = new Map<object, string>();
  const parts: [string, Map<number, object>][] = [
    ["o", store.objects],
    ["d", store.domains],
    ["u", store.users],
    ["fs", store.fontStyles],
    ["sfs", store.symbolFontStyles],
    ["lfs", store.lineFillStyles],
    ["flt", store.filterStyles],
  ];
  for (const [p, m] of parts) for (const [id, o] of m) if (!top.has(o)) top.set(o, `${p}#${id}`);
  const seen = new Map<object, string>();
  const lines: string[] = [];
  const val = (v: unknown, path: string, own: boolean): unknown => {
    if (v === undefined) return "<u>";
    if (typeof v === "number") return Number.isNaN(v) ? "<NaN>" : Object.is(v, -0) ? "<-0>" : v;
    if (typeof v !== "object" && typeof v !== "function") return v;
    if (v === null) return null;
    if (typeof v === "function") return "<fn>";
    // Empty lists are shared or not as it comes; only their content counts.
    if ((Array.isArray(v) || ArrayBuffer.isView(v)) && (v as ArrayLike<unknown>).length === 0) return [];
    const t = top.get(v);
    if (t !== undefined && !own) return "@" + t;
    const s = seen.get(v);
    if (s !== undefined) return "@" + s;
    seen.set(v, path);
    if (Array.isArray(v) || ArrayBuffer.isView(v)) {
      const a = v as ArrayLike<unknown>;
      const out: unknown[] = [];
      for (let i = 0; i < a.length; i++) out.push(i in a ? val(a[i], `${path}[${i}]`, false) : "<hole>");
      return out;
    }
    if (v instanceof Map) return { "<map>": [...v].map(([k, x], i) => [val(k, `${path}<k${i}>`, false), val(x, `${path}<${i}>`, false)]) };
    const out: Record<string, unknown> = { "<class>": v.constructor?.name ?? "" };
    for (const k of getters(v)) out["get " + k] = val((v as Record<string, unknown>)[k], `${path}.${k}`, false);
    for (const k of Object.keys(v).sort()) if (!SKIP.has(k) && !omit.has(k)) out[k] = val((v as Record<string, unknown>)[k], `${path}.${k}`, false);
    return out;
  };
  lines.push(JSON.stringify({ errors, warnings, root: store.root?.id, displayChoice: store.displayChoice }));
  for (const [p, m] of parts) for (const [id, o] of m) lines.push(`${p}#${id} ` + JSON.stringify(val(o, `${p}#${id}`, true)));
  // The diagram view's part of each diagram: its symbols.
  for (const o of store.objects.values()) {
    if (o.kind === "diagram") lines.push(`c#${o.id} ` + JSON.stringify(val(contents(o), `c#${o.id}`, true)));
  }
  return lines.join("\n") + "\n";
}

