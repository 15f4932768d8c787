// The dialogs of sequences, domains and users: their properties, the
// columns and attributes of a domain, the objects a user owns.
import { owner, packagePath } from "../decode/derived";
import { str } from "../decode/fields";
import { TAG } from "../decode/format";
import type { Attribute, Column, Domain, Entity, Procedure, Sequence, Table, User, View } from "../decode/records";
import type { ModelStore } from "../decode/store";
import { codeName, DetailDialog } from "./detail";
import { domainType } from "./describe";
import { DOMAIN_PROPS, DOMAIN_USES, KIND_NAMES, SEQUENCE_PROPS, USER_OWNS } from "./labels";
import { ownedTitle } from "./table";

/** Tables, views, procedures and sequences owned by the user, in arrival order. */
export function ownedBy(store: ModelStore, u: User): (Table | View | Procedure | Sequence)[] {
  const out: (Table | View | Procedure | Sequence)[] = [];
  for (const o of store.objects.values()) {
    if (o.kind !== "table" && o.kind !== "view" && o.kind !== "procedure" && o.kind !== "sequence") continue;
    if (owner(store, o) === u) out.push(o);
  }
  return out;
}

/** The columns and attributes of a domain, each with its table or entity. */
export function domainUses(store: ModelStore, d: Domain): [Table | Entity, Column | Attribute][] {
  const out: [Table | Entity, Column | Attribute][] = [];
  for (const o of store.objects.values()) {
    if (o.kind === "table") for (const c of o.columns) if (c.domain === d) out.push([o, c]);
    if (o.kind === "entity") for (const a of o.attributes) if (a.domain === d) out.push([o, a]);
  }
  return out;
}

export class SequenceDialog extends DetailDialog<Sequence> {
  private readonly props = this.grid();

  protected fill(s: Sequence): void {
    const store = this.ctx.store;
    const L = SEQUENCE_PROPS[this.lang];
    const user = owner(store, s);
    this.setTitle(packagePath(store, s), ownedTitle(user, s));
    const g = this.props.begin();
    const cells = g.pairs([
      [L[0], s.stereoType],
      [L[1], ""],
    ]);
    this.objectLink(cells[3], user, codeName(user));
    g.pairs([[L[2], str(s.f[TAG.sequence.physicalOptions])]], 3);
    g.end();
  }
}

const number = (v: string | number | undefined) => (v === undefined ? "" : String(v));

export class DomainDialog extends DetailDialog<Domain> {
  private readonly props = this.grid();
  private readonly uses = this.grid();

  protected fill(d: Domain): void {
    const lang = this.lang;
    const L = DOMAIN_PROPS[lang];
    const D = TAG.domain;
    this.setTitle("", codeName(d));
    const p = this.props.begin();
    p.pairs([
      [L[0], domainType(d)],
      [L[1], number(d.f[D.length])],
      [L[2], number(d.f[D.precision])],
      [L[3], d.f[D.mandatory] ? "Y" : ""],
    ]);
    p.pairs([
      [L[4], str(d.f[D.lowValue])],
      [L[5], str(d.f[D.highValue])],
      [L[6], str(d.f[D.defaultValue])],
      [L[7], d.values.map(([v, label]) => (label ? `${v} ${label}` : v)).join("<br>")],
    ]);
    p.end();

    const g = this.uses.begin();
    g.header(DOMAIN_USES[lang], "trhead", [50]);
    domainUses(this.ctx.store, d).forEach(([owner, m], i) => {
      const cells = g.values([String(i + 1), "", m.code, m.name]);
      this.objectLink(cells[1], owner, codeName(owner));
    });
    g.end();
  }
}

export class UserDialog extends DetailDialog<User> {
  private readonly owns = this.grid();

  protected fill(u: User): void {
    const lang = this.lang;
    this.setTitle("", codeName(u));
    const g = this.owns.begin();
    g.header(USER_OWNS[lang], "trhead", [50, 100]);
    ownedBy(this.ctx.store, u).forEach((o, i) => {
      const cells = g.values([String(i + 1), KIND_NAMES[lang][o.kind] ?? o.kind, "", o.name]);
      this.objectLink(cells[2], o, o.code);
    });
    g.end();
  }
}
