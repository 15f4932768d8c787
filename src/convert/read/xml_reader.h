// Reads a PowerDesigner XML model file into the generic object tree.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"
#include "common/log.h"

namespace vantorel {

struct LoadedModel {
  std::unique_ptr<DMIndex> index;  // owns every object of the file
  DMObject* root = nullptr;        // the model element's object (a package)
};

// Returns the error text addressed to the user; empty on success.
std::string ReadModelFile(const std::string& path, LoadedModel& out, Log log);
// The same from bytes in memory (tests, fuzzing).
std::string ReadModelBytes(std::string_view data, LoadedModel& out, Log log);

}  // namespace vantorel
