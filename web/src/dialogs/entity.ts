// The entity dialog: properties, attributes with their domains, identifiers.
import { generateText, identifierMembers, numberText, packagePath, parentText, attributeCommentLine } from "../decode/derived";
import { str } from "../decode/fields";
import type { Attribute, Entity } from "../decode/records";
import { attributeValue } from "../decode/valuecode";
import { codeName, DetailDialog } from "./detail";
import { ATTRIBUTE_COLS, ENTITY_PROPS, IDENTIFIER_COLS } from "./labels";
import { fillRelations, RELATIONSHIP_DIRECTION, RELATIONSHIPS_HEAD, relationshipsOf } from "./relations";

const ATTRIBUTE_WIDTHS = [22, 130, 160, 110, 22, 22, 22, 80, 0, 70];
/** SEQ, P, F and M are centred. */
const CENTRED = [0, 4, 5, 6];

/** The data type, and the domain's name in a small grey span when there is one. */
export function withDomain(type: string, domain: { name: string } | undefined): string {
  return domain ? `${type} [<span class="sdomain">${domain.name}</span>]` : type;
}

const yes = (b: boolean) => (b ? "Y" : "");

export class EntityDialog extends DetailDialog<Entity> {
  private readonly props = this.grid();
  private readonly attrs = this.grid();
  private readonly idents = this.grid();
  private readonly relationships = this.grid();

  protected fill(e: Entity): void {
    const lang = this.lang;
    const store = this.ctx.store;
    const L = ENTITY_PROPS[lang];
    this.setTitle(packagePath(store, e), codeName(e));

    this.props.begin();
    this.props.pairs([
      [L[0], e.stereoType],
      [L[1], numberText(e)],
      [L[2], generateText(e)],
      [L[3], parentText(store, e)],
    ]);
    this.props.pairs([[L[4], e.comment]], 7);
    this.props.end();

    this.attrs.begin();
    this.attrs.header(ATTRIBUTE_COLS[lang], "trhead", ATTRIBUTE_WIDTHS);
    e.attributes.forEach((a, i) => this.attributeRow(a, i));
    this.attrs.end();

    this.idents.begin();
    this.idents.header(IDENTIFIER_COLS[lang]);
    for (const idf of e.identifiers) {
      this.idents.values([
        idf.name,
        idf.code,
        yes(idf.primary),
        identifierMembers(idf),
        str(idf.f[3]),
        str(idf.f[2]),
      ]);
    }
    this.idents.end();

    fillRelations(this.relationships, relationshipsOf(store, e), RELATIONSHIPS_HEAD[lang], RELATIONSHIP_DIRECTION[lang], (ev, id) =>
      this.ctx.page.bus.post(ev, id),
    );
  }

  private attributeRow(a: Attribute, i: number): void {
    const lang = this.lang;
    const cells = this.attrs.values([
      String(i + 1),
      attributeValue(a, 1, lang),
      attributeValue(a, 0, lang),
      withDomain(attributeValue(a, 4, lang), a.domain),
      yes(a.primary),
      yes(a.foreign),
      yes(a.mandatory),
      a.check[lang],
      attributeCommentLine(a),
      a.stereoType,
    ]);
    for (const c of CENTRED) cells[c].className = "c";
  }
}
