// Highlighting of SQL keywords in procedure, trigger and view texts.

const KEYWORDS = [
  "select", "insert", "delete", "update", "create table", "drop table", "alter table",
  "create view", "drop view", "create index", "drop index", "create procedure",
  "create or replace procedure", "as", "begin", "end;", "if", "then", "return",
  "drop procedure", "create trigger", "drop trigger", "create schema", "drop schema",
  "create domain", "alter domain", "drop domain", "grant", "deny", "revoke", "commit",
  "rollback", "set", "declare", "explain", "open", "fetch", "close", "prepare", "execute",
  "describe",
];

const PATTERNS = KEYWORDS.map(
  (k) => [new RegExp(k.replace(/[.*+?^${}()|[\]\\]/g, "\\$&") + "([ \\t\\n])", "gi"), k] as const,
);

/**
 * Wraps keywords of an already escaped text in spans of class sqlkey. The
 * keyword is matched in any letter case, also inside longer words, when a
 * blank follows it; the span shows it in lower case.
 */
export function highlightSql(escaped: string): string {
  let s = escaped + " ";
  for (const [re, k] of PATTERNS) s = s.replace(re, (_m, blank: string) => `<span class="sqlkey">${k} </span>${blank}`);
  return s;
}

/** Highlighting, then line feeds as line breaks (by a function, which makes one flat string). */
export function sqlMarkup(escaped: string): string {
  return highlightSql(escaped).replace(/\n/g, () => "<br>");
}
