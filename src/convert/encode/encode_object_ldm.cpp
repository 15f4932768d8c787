// Records of the logical model: entities with their attributes and
// identifiers, relationships, inheritances and trace links.
#include "convert/model/dm_index.h"
#include "convert/encode/encode_object.h"
#include "convert/model/utf8.h"

namespace vantorel {

void encodeAObject_entity(const DMObject& o, EncodedRecord& rec) {
  using namespace format::tag::entity;
  // This head and the plain fields must precede the children, which are embedded as complete
  // records behind headers of their own.
  encodeHeadAndFields(o, true, kTagKeys<kNames>, name, parentEntity, rec);
  // Attributes first: identifiers name them by id.
  autoEncode2(o, kTagKeys<kNames>, {attributes, identifiers}, 5, rec);
}

void encodeAObject_attribute(const DMObject& o, EncodedRecord& rec) {
  using namespace format::tag::attribute;
  encodeObjectID(o, rec);
  // Mandatory is worth 1, foreignKey 2, primaryKey 4 and inherited 8, so a mandatory primary key
  // gives 5 and the sum never exceeds 15.
  rec.ascii(SignedHex(flagBits(o, {"mandatory", "foreignKey", "primaryKey", "inherited"}), 2));
  // A domain carries the data type and value list; the attribute's own are
  // left out even when set.
  if (const DMObject* d = o.OneChildNode("domain")) {
    // Stopping just before dataType relies on tag order: whatever the domain supplies must be
    // numbered from dataType upwards. Moving a tag across that border changes what is left out.
    autoEncode(o, kTagKeys<kNames>, name, dataType - 1, rec);
    encodeIntField(domain, d->ID, rec);
    return;
  }
  autoEncode(o, kTagKeys<kNames>, name, noSpace, rec);
  encodeValueList(o, listOfValues, rec);
}

void encodeAObject_identifier(const DMObject& o, EncodedRecord& rec) {
  using namespace format::tag::identifier;
  encodeObjectID(o, rec);
  rec.ascii(flagBits(o, {"isPrimary"}) ? "1" : "0");
  autoEncode(o, kTagKeys<kNames>, name, comment, rec);
  // The attributes become one field of four-digit ids. Key and tag come from the same table entry,
  // so they cannot drift apart.
  encodeIDRun(o, kNames[attrs], attrs, rec);
}

void encodeAObject_relationShip(const DMObject& o, EncodedRecord& rec) {
  const DMObject* e1 = o.OneChildNode("entity1");
  const DMObject* e2 = o.OneChildNode("entity2");
  // Checked before anything is written, so a relationship lacking an end leaves `rec` untouched.
  if (!e1 || !e2) return;
  encodeObjectID(o, rec);
  // Two bits per cardinality: the first in bits 0 and 1, the second in bits 2 and 3. Cardinalities
  // 1 and 3 give 1 + 12 = 13; adding dependent "A" (16) and dominant "B" (128) makes 157, or 0x9D.
  // The masks keep a stray value out of the neighbouring bits, and the sum always fits three
  // digits.
  int64_t flags = (o.IntProperty("cardinality1", 0) & 3) | (o.IntProperty("cardinality2", 0) & 3)
                                                               << 2;
  std::string_view dependent = o.RawProperty("dependcy");
  if (dependent == "A")
    flags |= 16;
  else if (dependent == "B")
    flags |= 32;
  // As with the dependent side, text other than "A" or "B" leaves both bits clear.
  std::string_view dominant = o.RawProperty("dominant");
  if (dominant == "A")
    flags |= 64;
  else if (dominant == "B")
    flags |= 128;
  rec.ascii(SignedHex(flags, 3));
  encodeHeadID(e1->ID, o, "entity1", rec);
  encodeHeadID(e2->ID, o, "entity2", rec);
  using namespace format::tag::relationship;
  autoEncode(o, kTagKeys<kNames>, name, role2, rec);
  autoEncode2(o, kTagKeys<kNames>, {joins}, 5, rec);
  // The parent identifier is given by name, not by id. If its name is empty, a field of length
  // zero is still written, whereas encodeTextField would write none.
  if (const DMObject* parent = o.OneChildNode("parentIdentifier")) {
    std::string storage;
    std::string_view text = validText(parent->RawProperty("name"), storage);
    encodeRawField(o, parentIdentifier, text, static_cast<int64_t>(Utf8Length(text)), rec);
  }
}

void encodeAObject_relationShipJoin(const DMObject& o, EncodedRecord& rec) {
  // A join starts directly with its fields; the header that autoEncode2 puts before it marks where
  // it begins and ends.
  encodeFieldsOnly(o, kTagKeys<format::tag::relationshipJoin::kNames>, rec);
}

void encodeAObject_inheritance(const DMObject& o, EncodedRecord& rec) {
  const DMObject* parent = o.OneChildNode("entity");
  if (!parent) return;
  encodeObjectID(o, rec);
  // Each value is a flag of its own: anything but 1 leaves its bit clear, so
  // the digit stays one digit whatever the file says.
  int flags = (o.IntProperty("inheritAll", 1) == 1 ? 1 : 0) |
              (o.IntProperty("exclusive", 0) == 1 ? 2 : 0) |
              (o.IntProperty("complete", 1) == 1 ? 4 : 0);
  // Missing properties count as inheritAll and complete but not exclusive, so an inheritance with
  // none of them set writes 1 + 4 = 5.
  rec.ascii(SignedHex(flags, 1));
  encodeHeadID(parent->ID, o, "parent entity", rec);
  using namespace format::tag::inheritance;
  autoEncode(o, kTagKeys<kNames>, name, code, rec);
}

void encodeAObject_inheritanceLink(const DMObject& o, EncodedRecord& rec) {
  const DMObject* inheritance = o.OneChildNode("inheritance");
  const DMObject* entity = o.OneChildNode("entity");
  // Both ends are required, as the record is nothing but three ids of four digits. A missing end
  // is logged here, while relationships and trace links are skipped silently.
  if (!inheritance || !entity) {
    o.OwnerIndex->log("WARNING: inheritance, entity is null", o.RawProperty("cid"));
    return;
  }
  encodeObjectID(o, rec);
  encodeHeadID(inheritance->ID, o, "inheritance", rec);
  encodeHeadID(entity->ID, o, "entity", rec);
}

void encodeAObject_traceLink(const DMObject& o, EncodedRecord& rec) {
  const DMObject* e1 = o.OneChildNode("entity1");
  const DMObject* e2 = o.OneChildNode("entity2");
  // Returning before the first write leaves no partial head; a complete trace link is twelve
  // digits with no fields after them.
  if (!e1 || !e2) return;
  encodeObjectID(o, rec);
  encodeHeadID(e1->ID, o, "entity1", rec);
  encodeHeadID(e2->ID, o, "entity2", rec);
}

}  // namespace vantorel
