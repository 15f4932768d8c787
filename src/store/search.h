// The search over a converted model's search records (made by the
// converter, convert/search_records.h and convert/text_records.h).
#pragma once

#include <string_view>
#include <vector>

#include "model_types.h"

namespace vantorel {

// (ID, ObjectType) of the records containing `key` byte for byte in their
// name, code, attribute names or attribute codes, last record first.
std::vector<SearchHit> SearchRecords(const std::vector<EntityData>& records, std::string_view key);

// The wider search: every record with a text containing `key` byte for
// byte, in record order, with every place it was found; SQL and body texts
// only `withSql`. An empty key finds nothing.
std::vector<TextHit> SearchTextRecords(const std::vector<TextRecord>& records, std::string_view key, bool withSql);

// The wider search over name/code records, for data stored before the
// wider records existed: a match in an attribute or column is reported
// with kUnknownMember. In record order; an empty key finds nothing.
std::vector<TextHit> SearchNameRecords(const std::vector<EntityData>& records, std::string_view key);

}  // namespace vantorel
