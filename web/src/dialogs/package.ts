// The package dialog: stereotype, default diagram (a link that shows it)
// and comment.
import type { Package } from "../decode/records";
import { DetailDialog } from "./detail";
import { PACKAGE_PROPS } from "./labels";

export class PackageDialog extends DetailDialog<Package> {
  private readonly props = this.grid();

  protected fill(p: Package): void {
    const L = PACKAGE_PROPS[this.lang];
    this.setTitle("", `${p.name}(${p.code})`);
    const g = this.props.begin();
    const cells = g.pairs([
      [L[0], p.stereoType],
      [L[1], ""],
    ]);
    this.diagramLink(cells[3], p.defaultDiagram);
    g.pairs([[L[2], p.comment]], 3);
    g.end();
  }
}
