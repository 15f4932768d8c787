/*
 * Each stage leaves its result in the shared ConvertOutput for the next one: loading fills index
 * and root, resolving works on the tree under root, and encoding reads the index, so EncodeModel
 * needs a load before it.
 */
#include "convert/pipeline.h"

#include "convert/encode/encode.h"
#include "convert/resolve/resolve.h"
#include "convert/read/xml_reader.h"

namespace vantorel {

std::string LoadModelFile(const std::string& path, ConvertOutput& out, Log log) {
  LoadedModel loaded;
  std::string err = ReadModelFile(path, loaded, std::move(log));
  // Cleared before the error is looked at, so a failed load leaves no paragraphs of an earlier
  // model.
  out.paragraphs.clear();
  out.index = std::move(loaded.index);
  out.root = loaded.root;
  if (err.empty() && !out.root) return "no model in " + path;
  return err;
}

std::string ResolveModel(ConvertOutput& out) {
  if (!out.root) return "no model loaded";
  return ResolveObject(out.root);
}

void EncodeModel(ConvertOutput& out) { out.paragraphs = out.index->Encode().convertToModelData(); }

std::string ConvertModel(const std::string& path, ConvertOutput& out, Log log,
                         const std::function<void(int progress)>& onProgress) {
  if (std::string err = LoadModelFile(path, out, std::move(log)); !err.empty()) return err;
  if (onProgress) onProgress(30);
  if (std::string err = ResolveModel(out); !err.empty()) return err;
  if (onProgress) onProgress(60);
  EncodeModel(out);
  return {};
}

}  // namespace vantorel
