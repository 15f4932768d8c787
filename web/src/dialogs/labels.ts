// Labels of the detail and list dialogs: [English, Chinese], each a list
// addressed by position.
import type { Labels } from "../shared/lang";

type Table = Labels<readonly string[]>;

export const ENTITY_PROPS: Table = [
  ["Stereotype", "Number", "Generate", "Parent", "Comment"],
  ["构建类型", "数据规模", "是否生成", "父实体", "详细注释"],
];
export const ATTRIBUTE_COLS: Table = [
  ["SEQ", "Code", "Name", "DataType", "P", "F", "M", "Checks", "Comment", "Stereotype"],
  ["序号", "属性", "说明", "类型", "主键", "外键", "非空", "约束", "详细注释", "构建类型"],
];
export const IDENTIFIER_COLS: Table = [
  ["Identifier Name", "Identifier Code", "Primary", "Attributes", "Comment", "Stereotype"],
  ["标识名称", "标识编码", "是否主标识", "包含属性", "详细注释", "构建类型"],
];
export const TABLE_PROPS: Table = [
  ["Stereotype", "Number", "RowGrowthRate", "DimensionalType", "Generate", "Comment"],
  ["构建类型", "数据规模", "数据年增长率", "维度类型", "是否生成", "详细注释"],
];
export const COLUMN_COLS: Table = [
  ["SEQ", "Code", "Name", "Data Type", "P", "F", "M", "Checks", "Comment", "Stereotype"],
  ["序号", "字段", "说明", "类型", "主键", "外键", "非空", "约束", "详细注释", "构建类型"],
];
export const KEY_COLS: Table = [
  ["Key Name", "Key Code", "Primary", "Columns", "Comment", "Stereotype"],
  ["键名称", "键编码", "是否主键", "包含字段", "详细注释", "构建类型"],
];
export const INDEX_COLS: Table = [
  ["Index Name", "Index Code", "User", "Comment", "Stereotype"],
  ["索引名称", "索引编码", "所属用户", "详细注释", "构建类型"],
];
export const TRIGGER_COLS: Table = [
  ["Trigger Name", "Trigger Code", "User", "Text", "Comment", "Stereotype"],
  ["触发器名称", "触发器编码", "所属用户", "内容", "详细注释", "构建类型"],
];
export const VIEW_PROPS: Table = [
  ["Stereotype", "Dimensional Type", "Usage", "Generate", "Comment", "SQL"],
  ["构建类型", "维度类型", "用途", "是否生成", "详细注释", "SQL语句"],
];
export const PROCEDURE_PROPS: Table = [
  ["Comment", "SQL"],
  ["详细注释", "SQL语句"],
];
export const PACKAGE_PROPS: Table = [
  ["Stereotype", "Default Diagram", "Comment"],
  ["构建类型", "默认视图", "详细注释"],
];
export const RELATIONSHIP_PROPS: Table = [
  ["Stereotype", "Parent Identifier", "Comment", "Entity", "Role Name", "Cardinality", "AttributeJoin"],
  ["构建类型", "对应主标识", "详细注释", "实体", "角色", "对应数量", "对应属性"],
];
export const REFERENCE_PROPS: Table = [
  ["stereoType", "Parent Key", "updateConstraint", "deleteConstraint", "Comment", "Table", "Role Name", "Cardinality", "ColumnJoin"],
  ["构建类型", "对应主键", "更新限制", "删除限制", "详细注释", "表格", "角色", "数量关系", "对应列"],
];
export const VREFERENCE_PROPS: Table = [
  ["stereoType", "Comment", "Table/View", "Role Name", "ColumnJoin"],
  ["构建类型", "详细注释", "表格/视图", "角色", "对应列"],
];
export const FREE_TEXT: Table = [["Text"], ["文字内容"]];
export const TABLE_LIST: Table = [
  ["SEQ", "Table Code", "Table Name", "Table Comment", "Diagram"],
  ["序号", "表格", "表说明", "表详细注释", "所在视图"],
];
export const ENTITY_LIST: Table = [
  ["SEQ", "Entity Code", "Entity Name", "Entity Comment", "Diagram"],
  ["序号", "实体", "实体说明", "实体详细注释", "所在视图"],
];

/** A detail dialog asked for an id that is no object of its kind. */
export const NOT_OF_KIND = "something error, err_code:1080";
/** The list dialog asked for a package that is not in the store. */
export const NO_SUCH_PACKAGE = "something error";

/** Rows of a list of any other count: the third column is the comment. */
export const OBJECT_LIST: Table = [
  ["SEQ", "Code", "Name", "Comment", "Diagram"],
  ["序号", "编码", "名称", "详细注释", "所在视图"],
];
export const DOMAIN_LIST: Table = [
  ["SEQ", "Code", "Name", "Data Type", "Diagram"],
  ["序号", "编码", "名称", "类型", "所在视图"],
];
export const USER_LIST: Table = [
  ["SEQ", "Code", "Name", "Objects", "Diagram"],
  ["序号", "编码", "名称", "所属对象", "所在视图"],
];
export const SEQUENCE_PROPS: Table = [
  ["Stereotype", "Owner", "Physical Options"],
  ["构建类型", "所属用户", "物理选项"],
];
export const DOMAIN_PROPS: Table = [
  ["Data Type", "Length", "Precision", "Mandatory", "Low Value", "High Value", "Default Value", "List of Values"],
  ["类型", "长度", "精度", "非空", "最小值", "最大值", "默认值", "取值列表"],
];
/** The columns and attributes of a domain. */
export const DOMAIN_USES: Table = [
  ["SEQ", "Table/Entity", "Column/Attribute Code", "Column/Attribute Name"],
  ["序号", "表格/实体", "字段/属性", "说明"],
];
/** The objects a user owns. */
export const USER_OWNS: Table = [
  ["SEQ", "Kind", "Code", "Name"],
  ["序号", "类型", "编码", "名称"],
];
export const KIND_NAMES: Labels<{ readonly [kind: string]: string }> = [
  { table: "Table", view: "View", procedure: "Procedure", sequence: "Sequence", entity: "Entity", package: "Package" },
  { table: "表格", view: "视图", procedure: "存储过程", sequence: "序列", entity: "实体", package: "包" },
];
export const INHERITANCE_PROPS: Table = [
  ["Parent", "Mutually Exclusive", "Complete", "Children"],
  ["父实体", "互斥", "完全", "子实体"],
];
export const INHERIT_LINK_PROPS: Table = [
  ["Inheritance", "Parent", "Child"],
  ["继承", "父实体", "子实体"],
];
export const TRACE_LINK_PROPS: Table = [
  ["Source", "Target"],
  ["源对象", "目标对象"],
];
export const MODEL_TITLE: Labels = ["Model Properties", "模型属性"];
export const MODEL_PROPS: Table = [
  ["Name", "Code", "Model Kind", "Stereotype", "Default Diagram", "Comment", "Packages", "Diagrams"],
  ["名称", "编码", "模型类型", "构建类型", "默认视图", "详细注释", "包", "视图"],
];
export const MODEL_KINDS: Table = [
  ["Physical data model", "Logical data model"],
  ["物理数据模型", "逻辑数据模型"],
];
