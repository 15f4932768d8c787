// Bilingual label tables: row 0 English, row 1 Chinese, indexed by the
// page's language index.

export type LangIndex = 0 | 1;
export type Labels<T = string> = readonly [en: T, zh: T];

/** 1 when the browser's language, upper-cased, is "ZH-CN". */
export function initialLanguage(browserLanguage: string | undefined): LangIndex {
  return (browserLanguage ?? "").toUpperCase() === "ZH-CN" ? 1 : 0;
}

export function pick<T>(table: Labels<T>, lang: LangIndex): T {
  return table[lang];
}
