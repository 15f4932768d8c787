// The object dispatcher and the records shared by both model kinds:
// packages, shortcuts, domains and users.
#include "convert/encode/encode_object.h"

#include <unordered_map>

#include "convert/model/dm_index.h"
#include "convert/model/utf8.h"

namespace vantorel {

namespace {

// A 4-digit id followed by a name: how a package lists its diagrams.
void encodeIdAndName(const DMObject& package, int tag, const DMObject& d, EncodedRecord& rec) {
  // The id has no separator after it; the name starts at the fifth character. A name of 6
  // characters gives a field of length 10, counted in characters although `value` holds bytes.
  std::string storage;
  std::string_view name = validText(d.RawProperty("name"), storage);
  std::string value = headIDText(d.ID, package, "diagram id");
  value += name;
  encodeRawField(package, tag, value, 4 + static_cast<int64_t>(Utf8Length(name)), rec);
}

}  // namespace

// The head has neither tags nor lengths, so it must come first and keep its width: eight digits
// with the parent id, four without.
void encodeHeadAndFields(const DMObject& o, bool withParent, TagNames names, int first, int last,
                         EncodedRecord& rec) {
  if (withParent)
    encodeObjectIDPID(o, rec);
  else
    encodeObjectID(o, rec);
  autoEncode(o, names, first, last, rec);
}

void encodeFieldsOnly(const DMObject& o, TagNames names, EncodedRecord& rec) {
  // The range of autoEncode includes its last tag, hence the minus one. An empty table gives -1
  // and writes nothing.
  autoEncode(o, names, 0, static_cast<int>(names.size()) - 1, rec);
}

// Picks the writer by the object's Name. Writers with children come back here through autoEncode2,
// so a whole subtree lands in one record.
void encodeAObject(const DMObject& o, EncodedRecord& rec) {
  using Writer = void (*)(const DMObject&, EncodedRecord&);
  // Built once, on the first call. A new object type needs an entry here, or its objects are
  // logged as unknown and append nothing.
  static const std::unordered_map<std::string_view, Writer> kWriters = {
      {"package", encodeAObject_package},
      {"entity", encodeAObject_entity},
      {"attribute", encodeAObject_attribute},
      {"identifier", encodeAObject_identifier},
      {"relationShip", encodeAObject_relationShip},
      {"relationShipJoin", encodeAObject_relationShipJoin},
      {"inheritance", encodeAObject_inheritance},
      {"inheritanceLink", encodeAObject_inheritanceLink},
      {"traceLink", encodeAObject_traceLink},
      {"procedure", encodeAObject_procedure},
      {"sequence", encodeAObject_sequence},
      {"table", encodeAObject_table},
      {"column", encodeAObject_column},
      {"key", encodeAObject_key},
      {"index", encodeAObject_index},
      {"trigger", encodeAObject_trigger},
      {"view", encodeAObject_view},
      {"vcolumn", encodeAObject_vcolumn},
      {"reference", encodeAObject_reference},
      {"referenceJoin", encodeAObject_referenceJoin},
      {"vreference", encodeAObject_vreference},
      {"vreferenceJoin", encodeAObject_vreferenceJoin},
      {"shortcut", encodeAObject_shortcut},
      {"domain", encodeAObject_domain},
      {"user", encodeAObject_user},
  };
  auto it = kWriters.find(o.Name);
  if (it == kWriters.end()) {
    o.OwnerIndex->log("ERROR: unknown encode object:", o.Name);
    return;
  }
  it->second(o, rec);
}

// The record stays empty when the type is unknown or the writer declines the object, for example a
// relationship without both ends.
EncodedRecord encodeAObject(const DMObject& o) {
  EncodedRecord rec;
  encodeAObject(o, rec);
  return rec;
}

void encodeAObject_package(const DMObject& o, EncodedRecord& rec) {
  using namespace format::tag::package;
  encodeHeadAndFields(o, true, kTagKeys<kNames>, name, displayName, rec);
  // Diagrams and packages are lists, which autoEncode cannot write, so they follow the plain
  // fields. Null entries and children with another Name are passed over.
  for (const DMObject* d : o.ChildNodes("diagrams"))
    if (d && d->Name == "diagram") encodeIdAndName(o, diagrams, *d, rec);
  // Each subpackage gets a field of its own with just its id, unlike encodeIDRun, which packs a
  // list into one field.
  for (const DMObject* p : o.ChildNodes("packages"))
    if (p) encodeRawField(o, packages, headIDText(p->ID, o, "package id"), 4, rec);
  if (const DMObject* d = o.OneChildNode("defaultDiagram"))
    encodeIdAndName(o, defaultDiagram, *d, rec);
}

void encodeAObject_shortcut(const DMObject& o, EncodedRecord& rec) {
  encodeObjectID(o, rec);
  // Without a target the four zeros keep the head at eight digits, so the fields start at the same
  // place either way.
  encodeChildObjectID(o, "object", 4, "0000", rec);
  using namespace format::tag::shortcut;
  autoEncode(o, kTagKeys<kNames>, name, targetPackagePath, rec);
}

void encodeAObject_domain(const DMObject& o, EncodedRecord& rec) {
  using namespace format::tag::domain;
  encodeHeadAndFields(o, false, kTagKeys<kNames>, name, mandatory, rec);
  // The value list holds pairs, a type that autoEncode would only log, so it is written separately
  // after the plain fields.
  encodeValueList(o, listOfValues, rec);
}

void encodeAObject_user(const DMObject& o, EncodedRecord& rec) {
  using namespace format::tag::user;
  encodeHeadAndFields(o, false, kTagKeys<kNames>, name, code, rec);
}

}  // namespace vantorel
