// The check text of an attribute or a column: bounds, default, case and
// value list as small mark-up, built once per language when it is read.
import type { Bilingual, Checked } from "./records";

const TITLES: [string, string, string, string, string][] = [
  ["LowValue", "HighValue", "DefaultValue", "CanNotModify", "NoSpace"],
  ["最小值", "最大值", "默认值", "不可修改", "不能有空格"],
];
const VALUE_LIST = ["Value list", "取值列表"];
const CASES = ["Mixed case", "Uppercase", "Lowercase", "Sentence case", "Title case"];

function checkText(rec: Checked, first: number, column: boolean, lang: number): string {
  const t = TITLES[lang];
  let s = "";
  for (let i = 0; i < 3; i++) {
    const v = rec.f[first + i];
    if (v !== undefined) s += `<b>${t[i]}</b>:${v}<br>`;
  }
  const cs = rec.f[first + 3];
  if (typeof cs === "number" && cs !== 0) s += `<b>${CASES[cs] ?? cs}</b><br>`;
  for (let i = 0; i < 2; i++) {
    const v = rec.f[first + 4 + i];
    if (v !== undefined && v !== 0) s += `<b>${t[3 + i]}</b><br>`;
  }
  if (rec.values.length > 0) {
    s += column ? `<b>${VALUE_LIST[lang]}:</b><br>` : `<b>${VALUE_LIST[lang]}</b>:<br>`;
    for (const [value, label] of rec.values) s += `${value}&nbsp;(${label})<br>`;
  }
  return s;
}

/**
 * first: the tag of lowValue (7 for attributes, 8 for columns); the other
 * fields follow it in the same order for both kinds.
 */
export function buildCheck(rec: Checked, first: number, column: boolean): Bilingual {
  return [checkText(rec, first, column, 0), checkText(rec, first, column, 1)];
}

/** Whether the record holds anything the check text shows; most hold nothing. */
export function hasCheck(rec: Checked, first: number): boolean {
  return rec.f.length > first || rec.values.length > 0;
}
