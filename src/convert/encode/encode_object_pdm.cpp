// Records of the physical model: tables with their columns, keys, indexes
// and triggers, views, references, procedures and sequences.
#include <string>

#include "convert/model/dm_index.h"
#include "convert/encode/encode_object.h"

namespace vantorel {

void encodeAObject_procedure(const DMObject& o, EncodedRecord& rec) {
  using namespace format::tag::procedure;
  // name and user are tag numbers that bound a range of fields, so a field whose tag lies outside
  // that range is left out.
  encodeHeadAndFields(o, true, kTagKeys<kNames>, name, user, rec);
}

void encodeAObject_sequence(const DMObject& o, EncodedRecord& rec) {
  using namespace format::tag::sequence;
  encodeHeadAndFields(o, true, kTagKeys<kNames>, name, owner, rec);
}

void encodeAObject_table(const DMObject& o, EncodedRecord& rec) {
  using namespace format::tag::table;
  encodeHeadAndFields(o, true, kTagKeys<kNames>, name, owner, rec);
  // Columns first: keys name them by id.
  autoEncode2(o, kTagKeys<kNames>, {columns, keys, indexes, triggers}, 5, rec);
  // Procedures are not nested as records: each is named by its id under the same tag, so the field
  // repeats once per procedure. Null members are skipped, and a table without the list writes
  // none.
  for (const DMObject* p : o.ChildNodes("procedures"))
    if (p) encodeIntField(procedures, p->ID, rec);
}

void encodeAObject_column(const DMObject& o, EncodedRecord& rec) {
  using namespace format::tag::column;
  const DMObject* d = o.OneChildNode("domain");
  // A domain may be linked through a shortcut, whose target is then used. When the shortcut has no
  // target, d becomes null and the column is written as one without a domain.
  if (d && d->Name == "shortcut") d = d->OneChildNode("object");
  encodeObjectID(o, rec);
  // Written before the branch, so the flags follow the id with or without a domain.
  rec.ascii(SignedHex(flagBits(o, {"mandatory", "foreignKey", "primaryKey", "identity"}), 2));
  // As for attributes, a domain stands for the fields from the data type on.
  if (d) {
    // The range stops one tag short of dataType: with a domain, the column's own values from
    // dataType on are not written.
    autoEncode(o, kTagKeys<kNames>, name, dataType - 1, rec);
    encodeIntField(domain, d->ID, rec);
    o.OwnerIndex->log("DEBUG:::");
    d->Print();
    // Leaving here also skips the list of values, which only a column without a domain writes.
    return;
  }
  autoEncode(o, kTagKeys<kNames>, name, noSpace, rec);
  encodeValueList(o, listOfValues, rec);
}

void encodeAObject_key(const DMObject& o, EncodedRecord& rec) {
  using namespace format::tag::key;
  encodeObjectID(o, rec);
  rec.ascii(flagBits(o, {"isPrimary"}) ? "1" : "0");
  autoEncode(o, kTagKeys<kNames>, name, constraintName, rec);
  // kNames is indexed by tag number, so its text at position columns has to be the name of the
  // key's column list.
  encodeIDRun(o, kNames[columns], columns, rec);
}

void encodeAObject_index(const DMObject& o, EncodedRecord& rec) {
  using namespace format::tag::index;
  encodeHeadAndFields(o, false, kTagKeys<kNames>, name, physicalOptions, rec);
}

void encodeAObject_trigger(const DMObject& o, EncodedRecord& rec) {
  using namespace format::tag::trigger;
  encodeHeadAndFields(o, false, kTagKeys<kNames>, name, user, rec);
}

void encodeAObject_view(const DMObject& o, EncodedRecord& rec) {
  using namespace format::tag::view;
  encodeHeadAndFields(o, true, kTagKeys<kNames>, name, sql, rec);
  autoEncode2(o, kTagKeys<kNames>, {columns}, 5, rec);
}

void encodeAObject_vcolumn(const DMObject& o, EncodedRecord& rec) {
  using namespace format::tag::viewColumn;
  encodeHeadAndFields(o, false, kTagKeys<kNames>, name, code, rec);
}

namespace {

// The character before the id tells a reference from a view reference.
void encodeReferenceMark(int mark, EncodedRecord& rec) { rec.ascii(std::to_string(mark)); }

}  // namespace

void encodeAObject_reference(const DMObject& o, EncodedRecord& rec) {
  // Both ends are checked before anything is written, so a reference lacking one leaves rec as it
  // came instead of holding a mark without fields.
  if (!o.OneChildNode("ptable") || !o.OneChildNode("ctable")) return;
  encodeReferenceMark(format::referenceMark::reference, rec);
  encodeObjectID(o, rec);
  using namespace format::tag::reference;
  autoEncode(o, kTagKeys<kNames>, name, foreignKeyConstraintName, rec);
  autoEncode2(o, kTagKeys<kNames>, {joins}, 5, rec);
}

void encodeAObject_referenceJoin(const DMObject& o, EncodedRecord& rec) {
  encodeFieldsOnly(o, kTagKeys<format::tag::referenceJoin::kNames>, rec);
}

void encodeAObject_vreference(const DMObject& o, EncodedRecord& rec) {
  // The ends have link names of their own here; pctable is also the tag that closes the field
  // range below.
  if (!o.OneChildNode("pvtable") || !o.OneChildNode("pctable")) return;
  encodeReferenceMark(format::referenceMark::viewReference, rec);
  encodeObjectID(o, rec);
  using namespace format::tag::viewReference;
  autoEncode(o, kTagKeys<kNames>, name, pctable, rec);
  autoEncode2(o, kTagKeys<kNames>, {joins}, 5, rec);
}

void encodeAObject_vreferenceJoin(const DMObject& o, EncodedRecord& rec) {
  encodeFieldsOnly(o, kTagKeys<format::tag::viewReferenceJoin::kNames>, rec);
}

}  // namespace vantorel
