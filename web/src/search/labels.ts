// Labels and messages of the search.
import type { Labels } from "../shared/lang";

export const SEARCH_TITLE: Labels = ["Search keyword:", "搜索的关键字:"];
export const NOT_FOUND: Labels = ["Not found", "没有找到匹配的记录"];
export const ENTITY_GROUP: Labels<readonly string[]> = [
  ["Short key", "Entity code", "Entity name", "Attribute code", "Attribute name", "Diagram"],
  ["快捷键", "实体CODE", "实体说明", "属性CODE", "属性说明", "所在视图"],
];
export const TABLE_GROUP: Labels<readonly string[]> = [
  ["Short key", "Table code", "Table name", "Column code", "Column name", "Diagram"],
  ["快捷键", "表格CODE", "表格说明", "字段CODE", "字段说明", "所在视图"],
];

export const PLACEHOLDER: Labels = ["search.. key:f/shift+f", "搜索.. 快捷键:f/shift+f"];
export const PLACEHOLDER_EMPTY: Labels = ["input key word", "请输入关键字"];
export const NOT_LOADED: Labels = ["The function is not available until the data has been loaded.", "数据加载完成之前此功能不可用。"];
export const SEARCHING: Labels = ["searching......", "正在搜索......"];
export const SEARCH_ERROR: Labels = ["Search Error:", "搜索出错:"];

/** The groups of views and procedures, and the column that says where the keyword was found. */
export const VIEW_GROUP: Labels<readonly string[]> = [
  ["Short key", "View code", "View name", "Column code", "Column name", "Diagram"],
  ["快捷键", "视图CODE", "视图说明", "字段CODE", "字段说明", "所在视图"],
];
export const PROCEDURE_GROUP: Labels<readonly string[]> = [
  ["Short key", "Procedure code", "Procedure name", "", "", "Diagram"],
  ["快捷键", "存储过程CODE", "存储过程说明", "", "", "所在视图"],
];
export const FOUND_IN: Labels = ["Found in", "匹配位置"];
export const WHERE_LABELS: Labels<{ readonly [w: string]: string }> = [
  { name: "Name", code: "Code", comment: "Comment", sql: "SQL" },
  { name: "名称", code: "代码", comment: "注释", sql: "SQL" },
];
export const MEMBER_LABELS: Labels<{ readonly [kind: string]: string }> = [
  { attribute: "Attribute", column: "Column", vcolumn: "Column", trigger: "Trigger" },
  { attribute: "属性", column: "字段", vcolumn: "字段", trigger: "触发器" },
];
/** The choice in the search area: SQL, trigger and procedure text searched too. */
export const SQL_CHOICE: Labels = ["SQL text too", "含SQL文本"];
export const SQL_CHOICE_TIP: Labels = [
  "Also search view SQL, trigger and procedure text",
  "同时搜索视图SQL、触发器和存储过程的文本",
];
