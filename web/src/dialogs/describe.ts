// What a list row says of an object (code, name, comment as mark-up) and
// which event opens its detail dialog.
import { str } from "../decode/fields";
import { TAG } from "../decode/format";
import type { ModelStore } from "../decode/store";
import type { DetailEvent } from "../shared/events";
import type { Listed } from "./members";

export interface Described {
  code: string;
  name: string;
  comment: string;
}

const ARROW = " → ";

/** "a → b" of two texts, or the one that is there. */
function between(a: string, b: string): string {
  return a && b ? a + ARROW + b : a || b;
}

/** A domain's data type as the model writes it (length and precision included). */
export function domainType(d: { f: (string | number | undefined)[] }): string {
  return str(d.f[TAG.domain.dataType]);
}

export function describe(store: ModelStore, o: Listed): Described {
  switch (o.kind) {
    case "inheritanceLink": {
      const inh = store.getKind(o.inheritanceId, "inheritance");
      const child = store.resolve(store.get(o.entityId));
      const c = child && "code" in child ? child : undefined;
      return {
        code: between(inh?.code ?? "", c?.code ?? ""),
        name: between(inh?.name ?? "", c?.name ?? ""),
        comment: "",
      };
    }
    case "traceLink": {
      const ends = [o.end1, o.end2].map((id) => {
        const e = store.resolve(store.get(id));
        return e && "code" in e ? e : undefined;
      });
      return {
        code: between(ends[0]?.code ?? "", ends[1]?.code ?? ""),
        name: between(ends[0]?.name ?? "", ends[1]?.name ?? ""),
        comment: "",
      };
    }
    case "domain":
      return { code: o.code, name: o.name, comment: domainType(o) };
    case "diagram":
      return { code: o.code, name: o.name, comment: "" };
    case "reference":
    case "vreference":
      return { code: o.code, name: o.name, comment: str(o.f[TAG.reference.comment]) };
    case "procedure":
      return { code: o.code, name: o.name, comment: str(o.f[TAG.procedure.comment]) };
    case "entity":
    case "table":
    case "view":
    case "package":
    case "relationship":
      return { code: o.code, name: o.name, comment: o.comment };
    default:
      return { code: o.code, name: o.name, comment: "" };
  }
}

/** The event that opens an object's detail dialog, by kind. */
export const DETAIL_EVENT: { readonly [kind: string]: DetailEvent } = {
  entity: "showent",
  table: "showtable",
  view: "showview",
  procedure: "showproc",
  package: "showpckg",
  relationship: "showrela",
  reference: "showref",
  vreference: "showvref",
  sequence: "showseq",
  inheritance: "showinh",
  inheritanceLink: "showinhlink",
  traceLink: "showtrace",
  domain: "showdomain",
  user: "showuser",
};
