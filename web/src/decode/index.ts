// The model decoder: object store, records, styles and the texts derived from them.
export * from "./cursor";
export * from "./records";
export * from "./store";
export * from "./styles";
export * from "./decoder";
export * from "./diagram";
export * from "./derived";
export * from "./valuecode";
export { highlightSql, sqlMarkup } from "./sql";
export { str } from "./fields";
export { BLOCK, DIAGRAM_FIELD, REFERENCE_MARK, STYLE, TAG } from "./format";
