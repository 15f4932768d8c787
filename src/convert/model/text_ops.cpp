#include "convert/model/text_ops.h"

namespace vantorel {

std::string getAssignValue(std::string_view text, std::string_view key,
                           std::string_view terminator) {
  size_t pos = text.find(key);
  if (pos == std::string_view::npos) return {};
  std::string_view rest = text.substr(pos + key.size());
  if (!terminator.empty()) {
    size_t end = rest.find(terminator);
    if (end == std::string_view::npos) return {};
    return std::string(rest.substr(0, end));
  }
  size_t nl = rest.find('\n');
  if (nl != std::string_view::npos) return std::string(rest.substr(0, nl));
  // Key on the last line: the value runs up to the blank that starts the
  // next key=value pair, or to the first blank.
  size_t eq = rest.find('=');
  if (eq != std::string_view::npos && eq > 0) {
    size_t blank = rest.substr(0, eq).rfind(' ');
    if (blank != std::string_view::npos) return std::string(rest.substr(0, blank));
  }
  size_t blank = rest.find(' ');
  if (blank != std::string_view::npos) return std::string(rest.substr(0, blank));
  return {};
}

std::vector<TextPair> convertListOfValues(std::string_view text, const Log& log) {
  std::vector<TextPair> pairs;
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string_view line =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.empty()) {
      size_t tab = line.find('\t');
      if (tab != std::string_view::npos && line.find('\t', tab + 1) == std::string_view::npos) {
        pairs.emplace_back(std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)));
      } else {
        log("WARNING: listofvalue white line? ", text, "===:", line, "===");
      }
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return pairs;
}

namespace {
struct DataTypeCode {
  std::string_view code, name;
};
constexpr DataTypeCode kDataTypes[] = {
    {"BIN", "Binary"},   {"BMP", "Bitmap"},          {"BL", "Boolean"},
    {"BT", "Byte"},      {"A", "Characters"},        {"D", "Date"},
    {"DT", "Date & Time"}, {"DC", "Decimal"},        {"F", "Float"},
    {"PIC", "Image"},    {"I", "Integer"},           {"LBIN", "Long binary"},
    {"LA", "Long characters"}, {"LF", "Long float"}, {"LI", "Long integer"},
    {"LVA", "Long variable characters"}, {"MN", "Money"}, {"MBT", "Multibyte"},
    {"N", "Number"},     {"OLE", "OLE"},             {"NO", "Serial"},
    {"TXT", "Text"},     {"T", "Time"},              {"TS", "Timestamp"},
    {"VBIN", "Variable binary"}, {"VA", "Variable characters"},
    {"VMBT", "Variable multibyte"},
};

// The table's row for the code before the first digit (null when none),
// and where that digit is (the text's size when there is none).
const DataTypeCode* dataTypeOf(std::string_view text, size_t& digit) {
  digit = 0;
  while (digit < text.size() && (text[digit] < '0' || text[digit] > '9')) ++digit;
  std::string_view prefix = text.substr(0, digit);
  for (const auto& t : kDataTypes)
    if (t.code == prefix) return &t;
  return nullptr;
}

}  // namespace

std::string convertDataType(std::string_view text) {
  size_t digit = 0;
  const DataTypeCode* t = dataTypeOf(text, digit);
  if (!t) return std::string(text);
  std::string out(t->name);
  if (digit < text.size()) {
    out += '(';
    out += text.substr(digit);
    out += ')';
  }
  return out;
}

void setDataType(DMObject& o, std::string_view code) {
  size_t digit = 0;
  const DataTypeCode* t = dataTypeOf(code, digit);
  // Most types are kept as they are or are a bare name of the table, and
  // both outlive the conversion: only a type with a size needs a copy.
  if (!t)
    o.SetProperty("dataType", Text(code));
  else if (digit == code.size())
    o.SetProperty("dataType", Text(t->name));
  else
    o.SetText("dataType", convertDataType(code));
}

std::string HTMLEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace vantorel
