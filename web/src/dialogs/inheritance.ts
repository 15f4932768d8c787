// The dialogs of inheritances, of their links to child entities and of
// trace links: the objects at both ends, each a link to its own dialog.
import type { Inheritance, InheritanceLink, ModelObject, TraceLink } from "../decode/records";
import type { ModelStore } from "../decode/store";
import { codeName, DetailDialog } from "./detail";
import { describe } from "./describe";
import { arrivalOrder } from "./members";
import { INHERITANCE_PROPS, INHERIT_LINK_PROPS, TRACE_LINK_PROPS } from "./labels";

const yes = (b: boolean) => (b ? "Y" : "");

/** An object by id with shortcuts resolved; only those with a code and a name. */
function named(store: ModelStore, id: number): (ModelObject & { code: string; name: string }) | undefined {
  const o = store.resolve(store.get(id));
  return o && "code" in o ? o : undefined;
}

/** The links from an inheritance to its children, in arrival order. */
export function inheritanceLinks(store: ModelStore, inh: Inheritance): InheritanceLink[] {
  const out: InheritanceLink[] = [];
  for (const o of arrivalOrder(store)) if (o.kind === "inheritanceLink" && o.inheritanceId === inh.id) out.push(o);
  return out;
}

export class InheritanceDialog extends DetailDialog<Inheritance> {
  private readonly props = this.grid();
  private readonly children = this.grid();

  protected fill(inh: Inheritance): void {
    const store = this.ctx.store;
    const L = INHERITANCE_PROPS[this.lang];
    this.setTitle("", codeName(inh));
    const p = this.props.begin();
    const cells = p.pairs([
      [L[0], ""],
      [L[1], yes(inh.exclusive)],
      [L[2], yes(inh.complete)],
    ]);
    this.objectLink(cells[1], inh.parent, codeName(inh.parent));
    p.end();

    const g = this.children.begin();
    g.header([L[3]]);
    for (const link of inheritanceLinks(store, inh)) {
      const child = named(store, link.entityId);
      this.objectLink(g.values([""])[0], child, codeName(child));
    }
    g.end();
  }
}

export class InheritanceLinkDialog extends DetailDialog<InheritanceLink> {
  private readonly props = this.grid();

  protected fill(link: InheritanceLink): void {
    const store = this.ctx.store;
    const L = INHERIT_LINK_PROPS[this.lang];
    const d = describe(store, link);
    this.setTitle("", d.code);
    const inh = store.getKind(link.inheritanceId, "inheritance");
    const child = named(store, link.entityId);
    const g = this.props.begin();
    this.objectLink(g.pairs([[L[0], ""]])[1], inh, codeName(inh));
    this.objectLink(g.pairs([[L[1], ""]])[1], inh?.parent, codeName(inh?.parent));
    this.objectLink(g.pairs([[L[2], ""]])[1], child, codeName(child));
    g.end();
  }
}

export class TraceLinkDialog extends DetailDialog<TraceLink> {
  private readonly props = this.grid();

  protected fill(link: TraceLink): void {
    const store = this.ctx.store;
    const L = TRACE_LINK_PROPS[this.lang];
    this.setTitle("", describe(store, link).code);
    const g = this.props.begin();
    [link.end1, link.end2].forEach((id, i) => {
      const end = named(store, id);
      this.objectLink(g.pairs([[L[i], ""]])[1], end, codeName(end));
    });
    g.end();
  }
}
