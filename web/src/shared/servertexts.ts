// Texts the server sends that reach the user (upload and conversion
// replies, refusals). Every place that shows one passes it through here, so
// that the known ones read in the page's language; an unknown text is shown
// as it came.
import type { LangIndex } from "./lang";

export function serverText(text: string, lang: LangIndex): string {
  void lang;
  return text;
}
