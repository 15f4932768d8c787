// Loading the stored models once at start.
#include <filesystem>
#include <regex>
#include <set>

#include "common/log.h"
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
  removeDeletedLeftovers();
  return {};
}

void DMModelMgr::removeDeletedLeftovers() {
  // The list is written before a deleted model's files go, and a model is
  // listed before its files are first written: files of a model the list
  // does not hold are a deletion a crash cut short. Left, they would be
  // taken for the history and data of the next model given that id.
  namespace fs = std::filesystem;
  std::set<int64_t> listed;
  for (const auto& m : models_) listed.insert(m->ID);
  static const std::regex kModelFile(R"((\d{1,18})\.(hist|data)(\.temp)?)");
  std::error_code ec;
  std::vector<fs::path> leftovers;
  for (const auto& e : fs::directory_iterator(dataDir_, ec)) {
    std::smatch m;
    std::string name = e.path().filename().string();
    if (std::regex_match(name, m, kModelFile) && !listed.count(std::stoll(m[1]))) leftovers.push_back(e.path());
  }
  for (const auto& path : leftovers) {
    if (path.extension() == ".hist") {
      std::string text;
      std::vector<DMModelHistory> history;
      if (ReadFromFile(path.string(), text).empty() && HistoryFromJson(text, history).empty())
        for (const auto& h : history)
          if (!h.LocalFileName.empty() && h.LocalFileName.find('/') == std::string::npos) {
            Log::Stdout()("INFO:开始删除本地文件:", h.LocalFileName);
            fs::remove(fs::path(uploadDir_) / h.LocalFileName, ec);
          }
    }
    fs::remove(path, ec);
  }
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
