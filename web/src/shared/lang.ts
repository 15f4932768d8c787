// Bilingual label tables: row 0 English, row 1 Chinese, indexed by the
// page's language index.

export type LangIndex = 0 | 1;
export type Labels<T = string> = readonly [en: T, zh: T];

/** Where the user's own choice of language is kept: "en" or "zh". */
export const LANG_KEY = "lang";
const STORED: Labels = ["en", "zh"];
/** The language's tag, for `<html lang>` and the server's Accept-Language. */
export const LANG_TAGS: Labels = ["en", "zh-CN"];

/**
 * The page's language: the user's stored choice, else the first of the
 * browser's preferred languages (navigator.languages, then
 * navigator.language). Any Chinese (zh, zh-TW, zh-Hans-CN, ...) is Chinese.
 */
export function preferredLanguage(
  languages: readonly string[] | undefined,
  language: string | undefined,
  stored: string | null | undefined,
): LangIndex {
  const chosen = STORED.indexOf(stored ?? "");
  if (chosen >= 0) return chosen as LangIndex;
  const first = languages?.length ? languages[0] : language;
  return /^zh(-|$)/i.test(first ?? "") ? 1 : 0;
}

/** The stored form of a choice, read back by preferredLanguage. */
export function storedLanguage(lang: LangIndex): string {
  return STORED[lang];
}

export function pick<T>(table: Labels<T>, lang: LangIndex): T {
  return table[lang];
}
