// Records of the physical model: tables with their columns, keys, indexes
// and triggers, views, references, procedures and sequences.
#include "convert/model/dm_index.h"
#include "convert/encode/encode_object.h"

namespace vantorel {

void encodeAObject_procedure(const DMObject& o, EncodedRecord& rec) {
  encodeHeadAndFields(o, true, {"name", "code", "text", "stereoType", "comment", "user"}, rec);
}

void encodeAObject_sequence(const DMObject& o, EncodedRecord& rec) {
  encodeHeadAndFields(o, true, {"name", "code", "stereoType", "physicalOptions", "owner"}, rec);
}

void encodeAObject_table(const DMObject& o, EncodedRecord& rec) {
  encodeHeadAndFields(o, true,
                      {"name", "code", "stereoType", "comment", "physicalOptions", "number",
                       "rowGrowthRate", "dimensionalType", "generate", "primaryKey", "owner"},
                      rec);
  // Columns first: keys name them by id.
  autoEncode2(o, {"columns", "keys", "indexes", "triggers"}, {11, 12, 13, 14}, 5, rec);
  for (const DMObject* p : o.ChildNodes("procedures"))
    if (p) encodeIntField(15, p->ID, rec);
}

void encodeAObject_column(const DMObject& o, EncodedRecord& rec) {
  const DMObject* domain = o.OneChildNode("domain");
  if (domain && domain->Name == "shortcut") domain = domain->OneChildNode("object");
  encodeObjectID(o, rec);
  rec.ascii(SignedHex(flagBits(o, {"mandatory", "foreignKey", "primaryKey", "identity"}), 2));
  if (domain) {
    autoEncode(o, {"name", "code", "stereoType", "comment", "sequence"}, rec);
    encodeIntField(16, domain->ID, rec);
    o.BelongIndex->log("DEBUG:::");
    domain->Print();
    return;
  }
  autoEncode(
      o,
      {"name", "code", "stereoType", "comment", "sequence", "dataType", "length", "precision",
       "lowValue", "highValue", "defaultValue", "characterCase", "canNotModify", "noSpace"},
      rec);
  encodeValueList(o, 17, rec);
}

void encodeAObject_key(const DMObject& o, EncodedRecord& rec) {
  encodeObjectID(o, rec);
  rec.ascii(flagBits(o, {"isPrimary"}) ? "1" : "0");
  autoEncode(o, {"name", "code", "stereoType", "comment", "physicalOptions", "constraintName"},
             rec);
  encodeIDRun(o, "columns", 16, rec);
}

void encodeAObject_index(const DMObject& o, EncodedRecord& rec) {
  encodeHeadAndFields(o, false,
                      {"name", "code", "stereoType", "comment", "user", "physicalOptions"}, rec);
}

void encodeAObject_trigger(const DMObject& o, EncodedRecord& rec) {
  encodeHeadAndFields(o, false, {"name", "code", "stereoType", "comment", "text", "user"}, rec);
}

void encodeAObject_view(const DMObject& o, EncodedRecord& rec) {
  encodeHeadAndFields(o, true,
                      {"name", "code", "stereoType", "comment", "dimensionalType", "generate",
                       "usage", "owner", "sql"},
                      rec);
  autoEncode2(o, {"columns"}, {16}, 5, rec);
}

void encodeAObject_vcolumn(const DMObject& o, EncodedRecord& rec) {
  encodeHeadAndFields(o, false, {"name", "code"}, rec);
}

void encodeAObject_reference(const DMObject& o, EncodedRecord& rec) {
  if (!o.OneChildNode("ptable") || !o.OneChildNode("ctable")) return;
  rec.ascii("1");
  encodeObjectID(o, rec);
  autoEncode(o,
             {"name", "code", "stereoType", "comment", "roleParent", "roleChild", "cardinality",
              "updateConstraint", "deleteConstraint", "ptable", "ctable", "parentKeyName",
              "foreignKeyConstraintName"},
             rec);
  autoEncode2(o, {"joins"}, {16}, 5, rec);
}

void encodeAObject_referenceJoin(const DMObject& o, EncodedRecord& rec) {
  encodeFieldsOnly(o, {"columncode1", "columncode2"}, rec);
}

void encodeAObject_vreference(const DMObject& o, EncodedRecord& rec) {
  if (!o.OneChildNode("pvtable") || !o.OneChildNode("pctable")) return;
  rec.ascii("2");
  encodeObjectID(o, rec);
  autoEncode(
      o, {"name", "code", "stereoType", "comment", "roleParent", "roleChild", "pvtable", "pctable"},
      rec);
  autoEncode2(o, {"joins"}, {16}, 5, rec);
}

void encodeAObject_vreferenceJoin(const DMObject& o, EncodedRecord& rec) {
  encodeFieldsOnly(o, {"columncode1", "columncode2"}, rec);
}

}  // namespace vantorel
