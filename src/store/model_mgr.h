// The model registry: every uploaded model, its versions, history,
// converted data and the progress of running conversions.
#pragma once

#include <string>

namespace vantorel {

class DMModelMgr {
 public:
  // Sets uploadDir and dataDir and makes both; returns the error text.
  std::string SetRootDir(const std::string& dir);
  // Loads the stored models; returns the error text, empty when none.
  std::string LoadFromFiles();
};

// The process-wide registry, created on first use.
DMModelMgr& GetMgr();

}  // namespace vantorel
