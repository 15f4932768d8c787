// The form-encoding of URL query values: letters, digits and - _ . ~ stay,
// a space becomes +, every other byte % and two uppercase hex digits.
// User names and e-mail addresses are stored in this form; download names
// are sent in it.
#pragma once

#include <string>
#include <string_view>

namespace vantorel {

std::string QueryEscape(std::string_view s);

}  // namespace vantorel
