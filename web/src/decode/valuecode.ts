// The value that filter styles name by code, for attributes and columns.
// Results are page mark-up like every other text of the store.
import { TAG } from "./format";
import type { Attribute, Column } from "./records";

export type Lang = 0 | 1;

export function attributeValue(a: Attribute, code: number, lang: Lang): string {
  if (code === 16) return a.domain ? a.domain.name : "";
  if (code === 17) return a.check[lang];
  const v = a.f[code];
  if (v !== undefined) return String(v);
  switch (code) {
    case 63:
      return a.domain && a.domain.code !== "" ? a.domain.code : attributeValue(a, TAG.attribute.dataType, lang);
    case 62:
      return a.mandatory ? "&lt;M&gt;" : "";
    case 61:
      return a.primary && a.foreign ? "&lt;pi,fi&gt;" : a.primary ? "&lt;pi&gt;" : a.foreign ? "&lt;fi&gt;" : "";
    default:
      return "";
  }
}

export function columnValue(col: Column, code: number, lang: Lang): string {
  if (code === 16) return col.domain ? col.domain.name : "";
  if (code === 17) return col.check[lang];
  const v = col.f[code];
  if (v !== undefined) {
    if (code === TAG.column.stereoType) return `&lt;&lt;${v}&gt;&gt;`;
    return v === 0 || v === "" ? "" : String(v);
  }
  switch (code) {
    case 63:
      return col.domain && col.domain.code !== "" ? col.domain.code : columnValue(col, TAG.column.dataType, lang);
    case 62:
      return col.identity ? "identity" : col.mandatory ? "not null" : "null";
    case 61:
      return col.primaryKey && col.foreignKey
        ? "&lt;pk,fk&gt;"
        : col.primaryKey
          ? "&lt;pk&gt;"
          : col.foreignKey
            ? "&lt;fk&gt;"
            : "";
    default:
      return "";
  }
}
