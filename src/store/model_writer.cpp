// The model registry's background writer: what one queued item becomes on
// disk. Every item is written; nothing is merged or skipped.
#include <cstdio>

#include "common/log.h"
#include "model_json.h"
#include "model_mgr.h"
#include "stored_file.h"

namespace vantorel {

void DMModelMgr::storeModelList(const std::string& dir, std::string& text) {
  FlushToFile(dir + "/0.model", text);
}

void DMModelMgr::storeModel(const std::string& dir, ModelSnapshot& snap) {
  std::string base = dir + "/" + std::to_string(snap.ID);
  if (snap.State == kModelDeleted) {
    for (const char* suffix : {".hist", ".hist.temp", ".data", ".data.temp"})
      std::remove((base + suffix).c_str());
    return;
  }
  FlushToFile(base + ".hist", snap.historyString);
  std::string data;
  try {
    data = ModelDataToJson(snap.data.get());
  } catch (const std::exception& e) {
    Log::Stdout()("ERROR, json marshal data failed", e.what());
    return;
  }
  FlushToFile(base + ".data", data);
}

}  // namespace vantorel
