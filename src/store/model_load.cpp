// Loading the stored models once at start.
#include "convert/log.h"
#include "model_json.h"
#include "model_mgr.h"
#include "stored_file.h"

namespace vantorel {

std::string DMModelMgr::LoadFromFiles() {
  std::lock_guard<std::mutex> g(lock_);
  if (dataDir_.empty()) return "model registry: root directory not set";
  std::string content;
  if (auto err = ReadFromFile(dataDir_ + "/0.model", content); !err.empty()) return err;
  if (content.empty()) return {};
  std::vector<std::shared_ptr<DMModel>> list;
  if (auto err = ModelListFromJson(content, list); !err.empty()) {
    Log::Stdout()("ERROR DATA:", content);
    return err;
  }
  models_ = std::move(list);
  modelsJson_ = content;
  for (const auto& m : models_) {
    if (auto err = loadAModel(m); !err.empty()) return err;
    if (m->ID >= idsequence_) idsequence_ = m->ID + 1;
  }
  return {};
}

std::string DMModelMgr::loadAModel(const std::shared_ptr<DMModel>& m) {
  const bool mustHaveData = m->State == kModelConverted || m->State == kModelStale;
  std::string base = dataDir_ + "/" + std::to_string(m->ID);
  std::string text;
  if (auto err = ReadFromFile(base + ".hist", text); !err.empty()) return err;
  std::vector<DMModelHistory> history;
  if (auto err = HistoryFromJson(text, history); !err.empty()) {
    if (mustHaveData) return err;
  } else {
    m->history = std::move(history);
    m->historyString = text;
  }
  if (auto err = ReadFromFile(base + ".data", text); !err.empty()) return err;
  std::shared_ptr<const DMModelData> data;
  if (auto err = ModelDataFromJson(text, data); !err.empty()) {
    if (mustHaveData) return err;
    // Created but never finished: listed, but not open to requests.
    return {};
  }
  m->data = std::move(data);
  m->vercount = static_cast<int64_t>(m->history.size());
  modelIndex_[m->ID] = m;
  modelIndexByName_[m->Name] = m;
  return {};
}

}  // namespace vantorel
