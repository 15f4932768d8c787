// The view and procedure dialogs: properties, comment and highlighted SQL.
import { dimensionalText, generateText, owner, packagePath, usageText } from "../decode/derived";
import { str } from "../decode/fields";
import type { Procedure, View } from "../decode/records";
import { DetailDialog } from "./detail";
import { PROCEDURE_PROPS, VIEW_PROPS } from "./labels";
import { ownedTitle } from "./table";

export class ViewDialog extends DetailDialog<View> {
  private readonly props = this.grid();

  protected fill(v: View): void {
    const lang = this.lang;
    const store = this.ctx.store;
    const L = VIEW_PROPS[lang];
    this.setTitle(packagePath(store, v), ownedTitle(owner(store, v), v));
    const g = this.props.begin();
    g.pairs([
      [L[0], str(v.f[2])],
      [L[1], dimensionalText(v, lang)],
      [L[2], usageText(v, lang)],
      [L[3], generateText(v)],
    ]);
    g.pairs([[L[4], v.comment]], 7);
    g.pairs([[L[5], v.sql]], 7);
    g.end();
  }
}

export class ProcedureDialog extends DetailDialog<Procedure> {
  private readonly props = this.grid();

  protected fill(p: Procedure): void {
    const store = this.ctx.store;
    const L = PROCEDURE_PROPS[this.lang];
    this.setTitle(packagePath(store, p), ownedTitle(owner(store, p), p));
    const g = this.props.begin();
    for (const [label, value] of [
      [L[0], str(p.f[4])],
      [L[1], p.text],
    ]) {
      const cells = g.pairs([[label, value]]);
      cells[1].style.width = "90%";
      cells[1].style.textAlign = "left";
    }
    g.end();
  }
}
