#include "convert/text_records.h"

#include <variant>

#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"
#include "convert/search_records.h"

namespace vantorel {

namespace {

// The text of a property; anything else reads as nothing.
std::string_view textOf(const DMObject& o, PropertyKey key) {
  const Value* v = o.FindProperty(key);
  const auto* t = v ? std::get_if<Text>(v) : nullptr;
  return t ? t->view : std::string_view();
}

void add(TextRecord& r, int64_t member, int64_t place, std::string_view text) {
  if (!text.empty()) r.Fields.push_back({member, place, UpperCase(text)});
}

// Name, code and comment, and the SQL or body text where the object has one.
void addTexts(TextRecord& r, const DMObject& o, int64_t member, const char* sqlProperty) {
  add(r, member, kPlaceName, textOf(o, "name"));
  add(r, member, kPlaceCode, textOf(o, "code"));
  add(r, member, kPlaceComment, textOf(o, "comment"));
  if (sqlProperty) add(r, member, kPlaceSql, textOf(o, sqlProperty));
}

struct Kind {
  const char* list;       // the package's child list
  const char* name;       // the object's type name
  int64_t type;
  const char* sql;        // its SQL or body property, if any
};

constexpr Kind kKinds[] = {
    {"entities", "entity", kTextEntity, nullptr},
    {"tables", "table", kTextTable, nullptr},
    {"views", "view", kTextView, "sql"},
    {"procedures", "procedure", kTextProcedure, "text"},
};

// The member lists of each kind, with the SQL property of their members.
struct Members {
  const char* list;
  const char* sql;
};

TextRecord recordOf(const DMObject& o, const Kind& kind) {
  TextRecord r;
  r.ID = o.ID;
  r.ObjectType = kind.type;
  addTexts(r, o, 0, kind.sql);
  static constexpr Members kMembers[] = {{"attributes", nullptr}, {"columns", nullptr}, {"triggers", "text"}};
  for (const Members& m : kMembers)
    for (const DMObject* child : o.ChildNodes(m.list))
      if (child) addTexts(r, *child, child->ID, m.sql);
  return r;
}

}  // namespace

std::vector<TextRecord> MakeTextRecords(const DMIndex& index) {
  std::vector<TextRecord> records;
  for (const DMObject* package : index.AllPackages)
    for (const Kind& kind : kKinds)
      for (const DMObject* child : package->ChildNodes(kind.list))
        if (child && child->Name == kind.name) records.push_back(recordOf(*child, kind));
  return records;
}

}  // namespace vantorel
