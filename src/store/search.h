// Search records of a converted model: one per entity and table, with its
// name, code and its attributes' or columns' names and codes in upper case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model_types.h"

namespace vantorel {

class DMIndex;
class DMObject;

// The record of an entity or table; none for any other object. A name or
// code that is not text throws WrongKind (the upload then fails).
std::optional<EntityData> ToEntityData(const DMObject& o);
// Every entity and table of every package, in package order, into
// data.SearchData (an empty list when there is none).
void FlushAllEntityToModelData(const DMIndex& index, DMModelData& data);
// (ID, ObjectType) of the records containing `key` byte for byte in their
// name, code, attribute names or attribute codes, last record first.
std::vector<SearchHit> SearchRecords(const std::vector<EntityData>& records, std::string_view key);
// Simple Unicode upper-case mapping, character by character; bytes that are
// not valid UTF-8 stay as they are.
std::string UpperCase(std::string_view s);

}  // namespace vantorel
