// The "found in" cell of a result row: one line per place where the
// keyword was found, naming the place and, for an attribute, column,
// trigger or view column, which one, with the text around the keyword
// where the place is a comment or SQL.
import type { LangIndex } from "../shared/lang";
import { MEMBER_LABELS, WHERE_LABELS } from "./labels";
import type { Found } from "./results";

export function foundMarkup(found: readonly Found[], lang: LangIndex): string {
  return found
    .map((f) => {
      const where = WHERE_LABELS[lang][f.where];
      const member = f.member ? `${MEMBER_LABELS[lang][f.member.kind]} <b>${f.member.code || f.member.name}</b> ` : "";
      const label = `<span class="fin">${member}${where}${f.excerpt ? ":" : ""}</span>`;
      return f.excerpt ? `${label} ${f.excerpt}` : label;
    })
    .join("<br>");
}
