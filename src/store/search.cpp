/*
 * Turns a converted model's entities and tables into upper-cased search records and finds the
 * records that contain a key. FlushAllEntityToModelData walks the packages and stores what
 * ToEntityData makes of each child; SearchModel later scans those records through SearchRecords.
 * The key is compared as given, so lowercase letters in it do not match the upper-cased text.
 */
#include "search.h"

#include <locale.h>
#include <wctype.h>


#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"
#include "model_mgr.h"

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
  cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Refuses longer forms than needed, such as E0 80 80 for U+0000, and the surrogates. Two-byte
  // forms need no test, as their lead byte starts at C2, which gives at least 0x80.
  bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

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
    // An undecodable byte is copied unchanged and skipped alone, so the loop still advances and
    // decoding resumes at the next byte.
    if (n == 0) {
      out += s[i++];
      continue;
    }
    if (cp < 0x80)
      cp = (cp >= 'a' && cp <= 'z') ? cp - 'a' + 'A' : cp;
    else if (loc)
      cp = static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), loc));
    encode(cp, out);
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
  // One flag serves both child lists and both strings, so names and codes keep the same positions.
  // Children A/X and B with an empty code give "A,B" and "X,".
  bool first = true;
  for (const char* list : {"attributes", "columns"}) {
    for (const DMObject* child : o.ChildNodes(list)) {
      appendJoined(e.AttrNames, first, UpperCase(child->RawProperty("name")));
      appendJoined(e.AttrCodes, first, UpperCase(child->RawProperty("code")));
      first = false;
    }
  }
  return e;
}

// Replaces any earlier list. Without entities or tables the result is a present but empty list,
// not an absent one. Within a package entities come before tables, an order that SearchRecords
// reverses.
void FlushAllEntityToModelData(const DMIndex& index, DMModelData& data) {
  std::vector<EntityData> records;
  for (const DMObject* package : index.AllPackages)
    for (const char* list : {"entities", "tables"})
      for (const DMObject* child : package->ChildNodes(list))
        if (auto e = ToEntityData(*child)) records.push_back(std::move(*e));
  data.SearchData = std::move(records);
}

std::vector<SearchHit> SearchRecords(const std::vector<EntityData>& records, std::string_view key) {
  std::vector<SearchHit> hits;
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    // An empty key is found at position 0 and so matches every record. Attribute lists are
    // searched as joined text, so a key "A,B" can span two neighbours.
    bool match = it->Name.find(key) != std::string::npos || it->Code.find(key) != std::string::npos ||
                 it->AttrNames.find(key) != std::string::npos || it->AttrCodes.find(key) != std::string::npos;
    if (match) hits.emplace_back(it->ID, it->ObjectType);
  }
  return hits;
}

std::vector<SearchHit> DMModelMgr::SearchModel(int64_t id, std::string_view key) {
  std::shared_ptr<DMModel> m = FindModel(id);
  if (!m) return {};
  // Held through the whole scan: the records are read by reference, and a writer replacing `data`
  // meanwhile could free them.
  std::shared_lock<std::shared_mutex> r(m->lock);
  if (!m->data || !m->data->SearchData) return {};
  return SearchRecords(*m->data->SearchData, key);
}

}  // namespace vantorel
