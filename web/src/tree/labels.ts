// Labels of the count nodes, in the order of a package's counts.
import type { Labels } from "../shared/lang";

export const TREE_CATEGORIES: Labels<readonly string[]> = [
  [
    "Entities", "Relationships", "Inheritances", "Inheritance links", "Trace links", "Domains", "Users",
    "Sequences", "Views", "References", "View references", "Tables", "Procedures",
  ],
  ["实体", "实体关系", "继承", "继承关系", "扩展依赖", "数据类型域", "用户", "序列", "视图", "引用", "视图引用", "表格", "存储过程"],
];
