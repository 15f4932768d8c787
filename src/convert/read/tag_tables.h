// The reader's input vocabulary: which object, collection and attribute
// tags it knows, the names it stores them under, and which attribute texts
// are also kept as integers. The tables are built once and only read.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantorel {

// Each lookup takes the tag's local name in any letter case (ASCII letters
// only are folded). It returns nullptr for an unknown tag; a known tag whose
// content is deliberately left out maps to an empty name.
const std::string_view* LookupObjectTag(std::string_view upperTag);
const std::string_view* LookupCollectionTag(std::string_view upperTag);
const std::string_view* LookupAttributeTag(std::string_view upperTag);

// The integer property kept beside a text property, or
// nullptr when the text property has none.
const std::string_view* IntegerPropertyFor(std::string_view textProperty);

// The decimal integer of a text (optional sign, digits only, no blanks);
// 0 for anything else, out-of-range values included.
int64_t DecimalOrZero(std::string_view text);

}  // namespace vantorel
