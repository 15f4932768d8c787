// Records of the wider search: every text of an entity, table, view or
// procedure that a user may look for (names, codes, comments, SQL and
// procedure or trigger text, and those of its attributes, columns, triggers
// and view columns), in upper case like the name/code records, and each
// text tagged with where it comes from, so that an answer can say where a
// word was found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantorel {

class DMIndex;
class DMObject;

// Object types of the records: the name/code records' 1 and 2, then views
// and procedures.
enum TextObjectType : int64_t { kTextEntity = 1, kTextTable = 2, kTextView = 3, kTextProcedure = 4 };

// Where a text comes from. kPlaceSql is a view's SQL, a procedure's or a
// trigger's text: searched only when asked for.
enum TextPlace : int64_t { kPlaceName = 1, kPlaceCode = 2, kPlaceComment = 3, kPlaceSql = 4 };

// One text: of the object itself (Member 0) or of one of its attributes,
// columns, triggers or view columns (Member is that one's ID).
struct TextField {
  int64_t Member = 0;
  int64_t Place = 0;
  std::string Text;  // upper case, never empty

  bool operator==(const TextField&) const = default;
};

struct TextRecord {
  int64_t ID = 0;
  int64_t ObjectType = 0;
  std::vector<TextField> Fields;  // the object's own texts, then its members' in order

  bool operator==(const TextRecord&) const = default;
};

// Every entity, table, view and procedure of every package, in package
// order (entities, tables, views, procedures). A text that is missing,
// empty or not text at all is left out; it never fails the conversion.
std::vector<TextRecord> MakeTextRecords(const DMIndex& index);

}  // namespace vantorel
