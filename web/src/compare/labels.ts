// Labels and messages of the comparison of two versions.
import type { Labels, LangIndex } from "../shared/lang";
import type { ChangeType } from "./changes";

export const CHANGES_ITEM: Labels = ["Changes", "变更"];
export const ALL_KINDS: Labels = ["All kinds", "全部类别"];
export const FILTER: Labels = ["Show:", "显示:"];
export const COUNT_HEAD: Labels<readonly string[]> = [
  ["Kind", "Added", "Removed", "Changed"],
  ["类别", "新增", "删除", "修改"],
];
export const LIST_HEAD: Labels<readonly string[]> = [
  ["Change", "Kind", "Code", "Changed properties (old → new)"],
  ["变更", "类别", "编码", "修改的属性（旧 → 新）"],
];
export const TOTAL: Labels = ["Total", "合计"];
export const SAME: Labels = ["The two versions have no differences.", "两个版本没有差异。"];
export const LEGEND_TITLE: Labels = ["Marks", "标记"];
export const OLDER_LINK: Labels = ["open in the older version", "在旧版本中打开"];
export const NO_SYMBOL: Labels = ["No diagram shows this object: ", "没有图显示此对象："];
export const NOT_IN_VERSION: Labels = ["Not found in the version shown: ", "所显示的版本中未找到："];
export const COMPARE_FAILED: Labels = ["The versions could not be compared, status ", "无法比较两个版本，状态 "];
export const CHANGE_WORDS: Labels<{ readonly [c in ChangeType]: string }> = [
  { added: "added", removed: "removed", changed: "changed" },
  { added: "新增", removed: "删除", changed: "修改" },
];

/** The compared kinds, in the order of the counts. */
export const KIND_ORDER = [
  "model",
  "package",
  "table",
  "column",
  "key",
  "index",
  "trigger",
  "view",
  "reference",
  "procedure",
  "sequence",
  "domain",
  "entity",
  "attribute",
  "identifier",
  "relationship",
  "inheritance",
  "diagram",
  "symbol",
] as const;

const KIND_WORDS: Labels<{ readonly [kind: string]: string }> = [
  {
    model: "model",
    package: "package",
    table: "table",
    column: "column",
    key: "key",
    index: "index",
    trigger: "trigger",
    view: "view",
    reference: "reference",
    procedure: "procedure",
    sequence: "sequence",
    domain: "domain",
    entity: "entity",
    attribute: "attribute",
    identifier: "identifier",
    relationship: "relationship",
    inheritance: "inheritance",
    diagram: "diagram",
    symbol: "symbol",
  },
  {
    model: "模型",
    package: "包",
    table: "表格",
    column: "字段",
    key: "键",
    index: "索引",
    trigger: "触发器",
    view: "视图",
    reference: "引用",
    procedure: "存储过程",
    sequence: "序列",
    domain: "域",
    entity: "实体",
    attribute: "属性",
    identifier: "标识",
    relationship: "实体关系",
    inheritance: "继承",
    diagram: "图",
    symbol: "图形符号",
  },
];

export function kindWord(kind: string, lang: LangIndex): string {
  return KIND_WORDS[lang][kind] ?? kind;
}

/** "Changes from version 3 to version 5" / "to the newest version". */
export function titleOf(older: number, newer: number, lang: LangIndex): string {
  return lang === 0
    ? `Changes from version ${older} to ${newer ? "version " + newer : "the newest version"}`
    : `变更：版本 ${older} → ${newer ? "版本 " + newer : "最新版本"}`;
}
