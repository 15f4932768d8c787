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

export const PLACEHOLDER = "search.. key:f/shift+f";
export const PLACEHOLDER_EMPTY = "input key word";
export const NOT_LOADED = "The function is not available until the data has been loaded.";
export const SEARCHING = "searching......";
export const SEARCH_ERROR = "Search Error:";
