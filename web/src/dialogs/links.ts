// The dialogs of the links between objects: relationships, references and
// view references, each with its properties and a table of both ends and
// of the joins.
import {
  deleteConstraintText,
  referenceCardinality,
  relationshipCardinality,
  updateConstraintText,
} from "../decode/derived";
import { str } from "../decode/fields";
import type { Join, Reference, Relationship, ViewReference } from "../decode/records";
import { codeName, DetailDialog } from "./detail";
import type { Grid } from "./grid";
import { REFERENCE_PROPS, RELATIONSHIP_PROPS, VREFERENCE_PROPS } from "./labels";

/** One row per join: the label with the join's position from 1, then its two names. */
function joinRows(g: Grid, label: string, joins: Join[]): void {
  joins.forEach((j, i) => {
    const cells = g.values(["", str(j.f[0]), str(j.f[1])]);
    cells[0].className = "lbl";
    cells[0].textContent = label + (i + 1);
  });
}

/** A row of a label and two mark-up values. */
function endsRow(g: Grid, label: string, a: string, b: string, className = ""): void {
  const cells = g.values(["", a, b], className);
  cells[0].className = "lbl";
  cells[0].textContent = label;
}

export class RelationshipDialog extends DetailDialog<Relationship> {
  private readonly props = this.grid();
  private readonly ends = this.grid();

  protected fill(r: Relationship): void {
    const L = RELATIONSHIP_PROPS[this.lang];
    this.setTitle("", codeName(r));
    const p = this.props.begin();
    p.pairs([
      [L[0], str(r.f[3])],
      [L[1], r.parentIdentifier],
    ]);
    p.pairs([[L[2], r.comment]], 3);
    p.end();

    const g = this.ends.begin();
    endsRow(g, L[3], codeName(r.entity2), codeName(r.entity1), "trhead");
    endsRow(g, L[4], str(r.f[4]), str(r.f[5]));
    endsRow(g, L[5], relationshipCardinality(r, 1), relationshipCardinality(r, 2));
    joinRows(g, L[6], r.joins);
    g.end();
  }
}

export class ReferenceDialog extends DetailDialog<Reference> {
  private readonly props = this.grid();
  private readonly ends = this.grid();

  protected fill(r: Reference): void {
    const lang = this.lang;
    const L = REFERENCE_PROPS[lang];
    this.setTitle("", codeName(r));
    const p = this.props.begin();
    p.pairs([
      [L[0], str(r.f[2])],
      [L[1], str(r.f[11])],
      [L[2], updateConstraintText(r, lang)],
      [L[3], deleteConstraintText(r, lang)],
    ]);
    p.pairs([[L[4], str(r.f[3])]], 7);
    p.end();

    const g = this.ends.begin();
    endsRow(g, L[5], codeName(r.ptable), codeName(r.ctable), "trhead");
    endsRow(g, L[6], str(r.f[4]), str(r.f[5]));
    endsRow(g, L[7], "1", referenceCardinality(r));
    joinRows(g, L[8], r.joins);
    g.end();
  }
}

export class ViewReferenceDialog extends DetailDialog<ViewReference> {
  private readonly props = this.grid();
  private readonly ends = this.grid();

  protected fill(r: ViewReference): void {
    const L = VREFERENCE_PROPS[this.lang];
    this.setTitle("", codeName(r));
    const p = this.props.begin();
    p.pairs([[L[0], str(r.f[2])]]);
    p.pairs([[L[1], str(r.f[3])]]);
    p.end();

    const g = this.ends.begin();
    endsRow(g, L[2], codeName(r.pvtable), codeName(r.pctable), "trhead");
    endsRow(g, L[3], str(r.f[4]), str(r.f[5]));
    joinRows(g, L[4], r.joins);
    g.end();
  }
}
