// The JSON form of every stored file and every JSON reply of the registries:
// compact, members in declared order, HTML-sensitive characters and the
// line/paragraph separators escaped; reading matches member names without
// regard to case and ignores members it does not know.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantorel {

using OrderedJson = nlohmann::ordered_json;

// Compact text of `j`. Invalid UTF-8 in texts becomes U+FFFD. Throws only
// what the library throws (e.g. out of memory); callers print and go on.
std::string DumpJson(const OrderedJson& j);

// Parses `text`; returns the parser's error text, empty on success.
std::string ParseJson(std::string_view text, nlohmann::json& out);

// Reads the members of one JSON object into fields. A missing or null member
// leaves the field as it is; a member of the wrong kind records an error
// (the first one is kept) and leaves the field as it is.
class JsonFields {
 public:
  explicit JsonFields(const nlohmann::json& obj);

  // The member whose name equals `name` ignoring ASCII case; an exact match
  // wins over a case-folded one. Null when absent.
  const nlohmann::json* Member(std::string_view name) const;

  JsonFields& Int(std::string_view name, int64_t& out);
  JsonFields& Text(std::string_view name, std::string& out);
  JsonFields& Bool(std::string_view name, bool& out);

  // Records an error found by the caller while reading a nested value.
  void Fail(std::string error);
  const std::string& error() const { return error_; }

 private:
  const nlohmann::json& obj_;
  std::string error_;
};

// Error text when `v` is neither an object nor null (records are objects).
std::string ExpectObject(const nlohmann::json& v, std::string_view what);
// Error text when `v` is neither an array nor null.
std::string ExpectArray(const nlohmann::json& v, std::string_view what);

// Reads an array of objects element by element with `read(fields, value)`;
// null gives none. Returns the first error text.
template <class T, class Read>
std::string ReadObjectArray(const nlohmann::json& doc, std::string_view what, std::vector<T>& out, Read read) {
  if (auto err = ExpectArray(doc, what); !err.empty()) return err;
  if (doc.is_null()) return {};
  for (const auto& item : doc) {
    if (auto err = ExpectObject(item, what); !err.empty()) return err;
    T value{};
    JsonFields f(item);
    read(f, value);
    if (!f.error().empty()) return f.error();
    out.push_back(std::move(value));
  }
  return {};
}

}  // namespace vantorel
