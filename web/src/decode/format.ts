// The format's numbers by name: block kinds, field tags of each record
// type, style kinds, diagram field types. One table holds them for the
// converter that writes the format and for this decoder (docs/format.md).
import table from "../../../src/convert/encode/format_table.json";

export const BLOCK = table.blocks;
/** Field tags by record type, then by property name. */
export const TAG = table.records;
/** The character that starts a record of the reference block, by record type. */
export const REFERENCE_MARK = table.referenceMarks;
export const STYLE = table.styles;
export const DIAGRAM_FIELD = table.diagramFields;
