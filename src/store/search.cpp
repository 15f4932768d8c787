/*
 * Finds the objects of a model whose texts contain a key, by scanning its records from end to end.
 * The two registry methods look up the model, hold its read lock during the scan and pass its
 * lists to the free functions. Hits hold copied numbers, so they stay valid after the lock is
 * released.
 */
#include "search.h"

#include "model_mgr.h"

namespace vantorel {

namespace {

bool contains(const std::string& text, std::string_view key) { return text.find(key) != std::string::npos; }

}  // namespace

// An empty key matches every record here, because `find` locates an empty string at position 0;
// the two wider searches return early instead.
std::vector<SearchHit> SearchRecords(const std::vector<EntityData>& records, std::string_view key) {
  std::vector<SearchHit> hits;
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    bool match = contains(it->Name, key) || contains(it->Code, key) || contains(it->AttrNames, key) ||
                 contains(it->AttrCodes, key);
    if (match) hits.emplace_back(it->ID, it->ObjectType);
  }
  return hits;
}

std::vector<TextHit> SearchTextRecords(const std::vector<TextRecord>& records, std::string_view key, bool withSql) {
  std::vector<TextHit> hits;
  if (key.empty()) return hits;
  for (const TextRecord& r : records) {
    TextHit hit;
    // One record yields one hit however many of its fields match, each adding its own place.
    for (const TextField& f : r.Fields)
      if ((withSql || f.Place != kPlaceSql) && contains(f.Text, key)) hit.Places.emplace_back(f.Member, f.Place);
    if (hit.Places.empty()) continue;
    hit.ID = r.ID;
    hit.ObjectType = r.ObjectType;
    hits.push_back(std::move(hit));
  }
  return hits;
}

// A key found in `Code` and in `AttrNames` gives the places (0, `kPlaceCode`) and
// (`kUnknownMember`, `kPlaceName`), even when several attributes contain it.
std::vector<TextHit> SearchNameRecords(const std::vector<EntityData>& records, std::string_view key) {
  std::vector<TextHit> hits;
  if (key.empty()) return hits;
  for (const EntityData& e : records) {
    TextHit hit{e.ID, e.ObjectType, {}};
    if (contains(e.Name, key)) hit.Places.emplace_back(0, kPlaceName);
    if (contains(e.Code, key)) hit.Places.emplace_back(0, kPlaceCode);
    if (contains(e.AttrNames, key)) hit.Places.emplace_back(kUnknownMember, kPlaceName);
    if (contains(e.AttrCodes, key)) hit.Places.emplace_back(kUnknownMember, kPlaceCode);
    if (!hit.Places.empty()) hits.push_back(std::move(hit));
  }
  return hits;
}

std::vector<SearchHit> DMModelMgr::SearchModel(int64_t id, std::string_view key) {
  std::shared_ptr<DMModel> m = FindModel(id);
  if (!m) return {};
  // An upload may replace `data` under the write lock, so the read lock must last until the scan
  // ends.
  std::shared_lock<std::shared_mutex> r(m->lock);
  if (!m->data || !m->data->SearchData) return {};
  return SearchRecords(*m->data->SearchData, key);
}

std::vector<TextHit> DMModelMgr::SearchModelText(int64_t id, std::string_view key, bool withSql) {
  std::shared_ptr<DMModel> m = FindModel(id);
  if (!m) return {};
  std::shared_lock<std::shared_mutex> r(m->lock);
  if (!m->data) return {};
  const std::string upper = UpperCase(key);
  // Presence decides, not content: an empty `TextData` list gives no hits and doesn't fall back to
  // `SearchData`.
  if (m->data->TextData) return SearchTextRecords(*m->data->TextData, upper, withSql);
  if (m->data->SearchData) return SearchNameRecords(*m->data->SearchData, upper);
  return {};
}

}  // namespace vantorel
