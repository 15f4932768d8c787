// Request parameters, read from the form body or the query string alike. A
// multipart field comes first; then the query and url-encoded body fields,
// in the order they were sent.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vantorel {

// The first value of `name`; empty when absent.
std::string FormValue(const httplib::Request& req, const std::string& name);

// `name` as a decimal integer with an optional sign; 0 when absent or
// malformed.
int64_t FormInt(const httplib::Request& req, const std::string& name);

// Decimal integer text with an optional sign; 0 when malformed.
int64_t ParseDecimal(std::string_view text);

}  // namespace vantorel
