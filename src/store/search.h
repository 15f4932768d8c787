// The search over a converted model's search records (made by the
// converter, convert/search_records.h).
#pragma once

#include <string_view>
#include <vector>

#include "model_types.h"

namespace vantorel {

// (ID, ObjectType) of the records containing `key` byte for byte in their
// name, code, attribute names or attribute codes, last record first.
std::vector<SearchHit> SearchRecords(const std::vector<EntityData>& records, std::string_view key);

}  // namespace vantorel
