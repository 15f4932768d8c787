#include "search.h"

#include "model_mgr.h"

namespace vantorel {

std::vector<SearchHit> SearchRecords(const std::vector<EntityData>& records, std::string_view key) {
  std::vector<SearchHit> hits;
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    bool match = it->Name.find(key) != std::string::npos || it->Code.find(key) != std::string::npos ||
                 it->AttrNames.find(key) != std::string::npos || it->AttrCodes.find(key) != std::string::npos;
    if (match) hits.emplace_back(it->ID, it->ObjectType);
  }
  return hits;
}

std::vector<SearchHit> DMModelMgr::SearchModel(int64_t id, std::string_view key) {
  std::shared_ptr<DMModel> m = FindModel(id);
  if (!m) return {};
  std::shared_lock<std::shared_mutex> r(m->lock);
  if (!m->data || !m->data->SearchData) return {};
  return SearchRecords(*m->data->SearchData, key);
}

}  // namespace vantorel
