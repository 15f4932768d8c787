/*
 * Walks the packages of an index and builds a flat record for each entity and table, ready for
 * matching in upper case. MakeSearchRecords hands each child to ToEntityData, which passes every
 * name and code through UpperCase before storing or joining it. UpperCase decodes one character at
 * a time, maps it through a locale opened on first use and shared by later calls, and encodes it
 * again.
 */
#include "convert/search_records.h"

#include <locale.h>
#include <wctype.h>

#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"
#include "convert/model/utf8.h"

namespace vantorel {

namespace {

locale_t utf8Locale() {
  // C.UTF-8 carries the Unicode case tables; without it only ASCII maps.
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return loc;
}

// Decodes one valid UTF-8 sequence at s[i]; 0 bytes when invalid.
size_t decode(std::string_view s, size_t i, char32_t& cp) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  // Keeps the payload bits of the lead byte; each later byte adds six. C3 A9 starts as 3 and
  // becomes 3 * 64 + 0x29 = 0xE9.
  cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Two-byte forms need no check here, since the lead bytes C0 and C1 were already refused.
  bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// The caller's flag decides on the comma, not an empty list, so an empty first item keeps its
// place: "" then "B" gives ",B".
void appendJoined(std::string& list, bool first, const std::string& item) {
  if (!first) list += ',';
  list += item;
}

}  // namespace

std::string UpperCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  locale_t loc = utf8Locale();
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    size_t n = decode(s, i, cp);
    if (n == 0) {
      // Only one byte is passed over, so decoding resumes at the very next one.
      out += s[i++];
      continue;
    }
    if (cp < 0x80)
      cp = (cp >= 'a' && cp <= 'z') ? cp - 'a' + 'A' : cp;
    else if (loc)
      cp = static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), loc));
    AppendUtf8(out, cp);
    i += n;
  }
  return out;
}

std::optional<EntityData> ToEntityData(const DMObject& o) {
  int64_t type = o.Name == "entity" ? 1 : o.Name == "table" ? 2 : 0;
  if (type == 0) return std::nullopt;
  EntityData e;
  e.ID = o.ID;
  e.ObjectType = type;
  e.Name = UpperCase(o.RawProperty("name"));
  e.Code = UpperCase(o.RawProperty("code"));
  bool first = true;
  for (const char* list : {"attributes", "columns"}) {
    for (const DMObject* child : o.ChildNodes(list)) {
      appendJoined(e.AttrNames, first, UpperCase(child->RawProperty("name")));
      appendJoined(e.AttrCodes, first, UpperCase(child->RawProperty("code")));
      // Cleared only after both lists have grown, as they share the flag.
      first = false;
    }
  }
  return e;
}

std::vector<EntityData> MakeSearchRecords(const DMIndex& index) {
  std::vector<EntityData> records;
  for (const DMObject* package : index.AllPackages)
    for (const char* list : {"entities", "tables"})
      for (const DMObject* child : package->ChildNodes(list))
        if (auto e = ToEntityData(*child)) records.push_back(std::move(*e));
  return records;
}

}  // namespace vantorel
