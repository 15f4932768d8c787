#include "server/form_values.h"

#include <charconv>

namespace vantorel {

std::string FormValue(const httplib::Request& req, const std::string& name) {
  // httplib keeps url-encoded body fields and query fields together in
  // `params`, and multipart fields apart in `files`.
  if (auto it = req.files.find(name); it != req.files.end() && it->second.filename.empty())
    return it->second.content;
  if (auto it = req.params.find(name); it != req.params.end()) return it->second;
  return {};
}

int64_t FormInt(const httplib::Request& req, const std::string& name) {
  return ParseDecimal(FormValue(req, name));
}

int64_t ParseDecimal(std::string_view text) {
  if (text.starts_with('+') && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
  return value;
}

}  // namespace vantorel
