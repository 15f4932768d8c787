// Text helpers shared by the resolution steps and the style parser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/model/dm_object.h"
#include "common/log.h"

namespace vantorel {

// Reads one value of an option text made of key=value lines.
std::string getAssignValue(std::string_view text, std::string_view key,
                           std::string_view terminator);
// Value<TAB>label lines into (value, label) pairs.
std::vector<TextPair> convertListOfValues(std::string_view text, const Log& log);
// Logical data type codes (VA50, DC10,2, I) into readable names.
std::string convertDataType(std::string_view text);
// The object's "dataType" from its type code (a text that lives as long as
// the conversion), as convertDataType converts it.
void setDataType(DMObject& o, std::string_view code);
std::string HTMLEncode(std::string_view text);

}  // namespace vantorel
