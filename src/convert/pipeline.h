// The conversion's stages one by one: load, resolve, encode, for the tools
// and benchmarks that look at a stage on its own. Everyone else converts
// through the one entry in convert.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"
#include "common/log.h"

namespace vantorel {

struct ConvertOutput {
  std::vector<std::string> paragraphs;  // paragraph 0 with its count prefix
  std::unique_ptr<DMIndex> index;       // owns every object of the model
  DMObject* root = nullptr;
};

// Reads the file into `out.index` / `out.root`; returns the reader's error text.
std::string LoadModelFile(const std::string& path, ConvertOutput& out, Log log);
// Resolves the loaded tree; returns the resolution's error text.
std::string ResolveModel(ConvertOutput& out);
// Encodes the resolved index into `out.paragraphs`. Throws ModelTooLarge
// when the model does not fit the format.
void EncodeModel(ConvertOutput& out);

// All three steps, reporting progress 30 after loading and 60 after
// resolving. Returns the first step's error text, empty on success. Failures
// raised by the steps (WrongKind, ModelTooLarge) pass through to the caller.
std::string ConvertModel(const std::string& path, ConvertOutput& out, Log log,
                         const std::function<void(int progress)>& onProgress = {});

}  // namespace vantorel
