#include "model_mgr.h"

#include "stored_file.h"

namespace vantorel {

// Placeholder until the registry lands: makes the directories, loads nothing.
std::string DMModelMgr::SetRootDir(const std::string& dir) {
  if (auto err = CheckAndMakeDir(dir + "/upload"); !err.empty()) return err;
  return CheckAndMakeDir(dir + "/data");
}

std::string DMModelMgr::LoadFromFiles() { return {}; }

DMModelMgr& GetMgr() {
  static DMModelMgr mgr;
  return mgr;
}

}  // namespace vantorel
