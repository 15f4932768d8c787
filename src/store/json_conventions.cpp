/*
 * Writes and reads JSON by one set of conventions. DumpJson lets the library print the value, then
 * rewrites the escapes in a single pass over the bytes. Reading goes the other way: ParseJson
 * builds a document, and JsonFields copies members of one object into typed fields. Failures come
 * back as texts rather than exceptions from the parser, and an empty text means success.
 */
#include "json_conventions.h"

namespace vantorel {

namespace {

// Folds only A to Z; other bytes, including those of UTF-8 sequences, must match exactly.
bool equalFoldAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string wrongKind(std::string_view name, const char* expected, const nlohmann::json& v) {
  return "json: cannot read member \"" + std::string(name) + "\": expected " + expected +
         ", found " + v.type_name();
}

}  // namespace

std::string DumpJson(const OrderedJson& j) {
  // The third argument keeps non-ASCII text as UTF-8, which is why the separators below are
  // matched by their bytes.
  std::string raw = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The library writes these characters as they are (and \b, \f in short
  // form); browsers and embedding pages expect them escaped. Outside texts
  // none of them can occur, so a plain pass over the output is enough.
  std::string out;
  out.reserve(raw.size() + raw.size() / 16);
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    switch (c) {
      // An escape is consumed as a pair. For an escaped backslash followed by the letter b, both
      // backslashes are copied at once, so the second cannot be mistaken for the start of a
      // backspace escape.
      case '\\': {
        char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
        if (next == 'b') {
          out += "\\u0008";
        } else if (next == 'f') {
          out += "\\u000c";
        } else {
          out += c;
          out += next;
        }
        ++i;
        break;
      }
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      // U+2028 and U+2029 are the bytes E2 80 A8 and E2 80 A9. Other characters that begin with E2
      // pass through; their remaining bytes are copied by the default case.
      case '\xE2':
        if (i + 2 < raw.size() && raw[i + 1] == '\x80' && (raw[i + 2] == '\xA8' || raw[i + 2] == '\xA9')) {
          out += raw[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
          i += 2;
        } else {
          out += c;
        }
        break;
      default: out += c;
    }
  }
  return out;
}

std::string ParseJson(std::string_view text, nlohmann::json& out) {
  try {
    out = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    // A failed parse leaves null, never the value `out` held before.
    out = nullptr;
    return e.what();
  }
  return {};
}

// Only a reference is kept, so the JSON value must outlive this reader.
JsonFields::JsonFields(const nlohmann::json& obj) : obj_(obj) {}

const nlohmann::json* JsonFields::Member(std::string_view name) const {
  if (!obj_.is_object()) return nullptr;
  // The exact lookup comes first, so with both "ID" and "id" present each can be reached by its
  // own spelling.
  if (auto it = obj_.find(name); it != obj_.end()) return &*it;
  for (auto it = obj_.begin(); it != obj_.end(); ++it)
    if (equalFoldAscii(it.key(), name)) return &it.value();
  return nullptr;
}

JsonFields& JsonFields::Int(std::string_view name, int64_t& out) {
  const nlohmann::json* v = Member(name);
  if (!v || v->is_null()) return *this;
  // 9223372036854775808 is one above INT64_MAX and would not fit the signed field, so it is an
  // error. So is 3.0, which the library parses as a floating-point number.
  if (v->is_number_integer() && !(v->is_number_unsigned() && v->get<uint64_t>() > INT64_MAX))
    out = v->get<int64_t>();
  else
    Fail(wrongKind(name, "an integer", *v));
  return *this;
}

JsonFields& JsonFields::Text(std::string_view name, std::string& out) {
  const nlohmann::json* v = Member(name);
  if (!v || v->is_null()) return *this;
  if (v->is_string())
    out = v->get<std::string>();
  else
    Fail(wrongKind(name, "a text", *v));
  return *this;
}

JsonFields& JsonFields::Bool(std::string_view name, bool& out) {
  const nlohmann::json* v = Member(name);
  if (!v || v->is_null()) return *this;
  if (v->is_boolean())
    out = v->get<bool>();
  else
    Fail(wrongKind(name, "true or false", *v));
  return *this;
}

void JsonFields::Fail(std::string error) {
  // Calls are chained without checks between them, so the first error is kept for the caller to
  // see at the end.
  if (error_.empty()) error_ = std::move(error);
}

std::string ExpectObject(const nlohmann::json& v, std::string_view what) {
  if (v.is_object() || v.is_null()) return {};
  return "json: cannot read " + std::string(what) + ": expected an object, found " + v.type_name();
}

std::string ExpectArray(const nlohmann::json& v, std::string_view what) {
  if (v.is_array() || v.is_null()) return {};
  return "json: cannot read " + std::string(what) + ": expected an array, found " + v.type_name();
}

}  // namespace vantorel
