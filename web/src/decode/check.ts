// The check text of an attribute or a column: bounds, default, case and
// value list as small mark-up, built once per language when it is read.
import type { Bilingual, Checked } from "./records";

const TITLES: [string, string, string, string, string][] = [
  ["LowValue", "HighValue", "DefaultValue", "CanNotModify", "NoSpace"],
  ["最小值", "最大值", "默认值", "不可修改", "不能有空格"],
];
const VALUE_LIST = ["Value list", "取值列表"];
const CASES = ["Mixed case", "Uppercase", "Lowercase", "Sentence case", "Title case"];

/** The tags of the check fields of a record type (attribute, column). */
export type CheckTags = Readonly<
  Record<"lowValue" | "highValue" | "defaultValue" | "characterCase" | "canNotModify" | "noSpace", number>
>;

/** The fields shown with their value, then those shown when set, in the order of TITLES. */
const VALUED = ["lowValue", "highValue", "defaultValue"] as const;
const FLAGS = ["canNotModify", "noSpace"] as const;

function checkText(rec: Checked, tags: CheckTags, column: boolean, lang: number): string {
  const t = TITLES[lang];
  const f = rec.f;
  let s = "";
  for (let i = 0; i < VALUED.length; i++) {
    const v = f[tags[VALUED[i]]];
    if (v !== undefined) s += `<b>${t[i]}</b>:${v}<br>`;
  }
  const cs = f[tags.characterCase];
  if (typeof cs === "number" && cs !== 0) s += `<b>${CASES[cs] ?? cs}</b><br>`;
  for (let i = 0; i < FLAGS.length; i++) {
    const v = f[tags[FLAGS[i]]];
    if (v !== undefined && v !== 0) s += `<b>${t[VALUED.length + i]}</b><br>`;
  }
  if (rec.values.length > 0) {
    s += column ? `<b>${VALUE_LIST[lang]}:</b><br>` : `<b>${VALUE_LIST[lang]}</b>:<br>`;
    for (const [value, label] of rec.values) s += `${value}&nbsp;(${label})<br>`;
  }
  return s;
}

/** tags: the record type's (TAG.attribute or TAG.column). */
export function buildCheck(rec: Checked, tags: CheckTags, column: boolean): Bilingual {
  return [checkText(rec, tags, column, 0), checkText(rec, tags, column, 1)];
}

/**
 * Whether the record holds anything the check text shows; most hold
 * nothing. The check fields are a record type's last plain tags, from
 * lowValue on (the table's test holds it to that), so a record holds one
 * when its fields reach that far, even set to nothing by a domain without it.
 */
export function hasCheck(rec: Checked, tags: CheckTags): boolean {
  return rec.f.length > tags.lowValue || rec.values.length > 0;
}
