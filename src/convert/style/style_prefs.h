// Reading a diagram's display-preference text: an INI-like text of
// key=value lines. Keys are found as plain substrings of the whole text,
// and only the exact value "Yes" switches a setting on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/log.h"

namespace vantorel {

class DMObject;

// The value after the first occurrence of `key` up to the end of its line.
std::string prefValue(std::string_view text, std::string_view key);
// The newer long key first; the older short key only when the long one
// gives nothing.
std::string prefValue(std::string_view text, std::string_view longKey, std::string_view shortKey);
bool prefOn(std::string_view text, std::string_view key);
bool prefOn(std::string_view text, std::string_view longKey, std::string_view shortKey);

// Which column list a symbol layout describes.
enum class LayoutCollection { Attributes, Columns };

// Appends to the filter's column list (`listName`) the codes of the columns
// the layout shows. `columns` is the upper-cased list of shown column
// names; `displayName` is the code that "DISPLAYNAME" stands for.
void readSymbolLayout(DMObject& filter, std::string_view listName, std::string_view layout,
                      std::string_view columns, std::string_view text,
                      LayoutCollection collection, int64_t displayName, const Log& log);

}  // namespace vantorel
