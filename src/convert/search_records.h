// Search records of a converted model: one per entity and table, with its
// name, code and its attributes' or columns' names and codes in upper case,
// so that a search can match any of them byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class DMIndex;
class DMObject;

// One search record of an entity (ObjectType 1) or a table (2); texts are
// upper case, attribute and column texts joined by ",".
struct EntityData {
  int64_t ID = 0;
  int64_t ObjectType = 0;
  std::string Name;
  std::string Code;
  std::string AttrNames;
  std::string AttrCodes;

  bool operator==(const EntityData&) const = default;
};

// The record of an entity or table; none for any other object. A name or
// code that is not text throws WrongKind (the conversion then fails).
std::optional<EntityData> ToEntityData(const DMObject& o);
// Every entity and table of every package, in package order.
std::vector<EntityData> MakeSearchRecords(const DMIndex& index);
// Simple Unicode upper-case mapping, character by character; bytes that are
// not valid UTF-8 stay as they are.
std::string UpperCase(std::string_view s);

}  // namespace vantorel
