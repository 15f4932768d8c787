/*
 * Both entries wrap their reader in a lambda and pass it to one shared template, which loads,
 * resolves and encodes in that order. A stage that fails ends the run, so later ones never see a
 * half-built model. Reading and resolving report failure by a non-empty string, encoding by an
 * exception, and both end up in the result.
 */
#include "convert/convert.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "convert/encode/encode.h"
#include "convert/read/xml_reader.h"
#include "convert/resolve/resolve.h"

namespace vantorel {

namespace {

// Runs the three stages on what `read` loads, turning every failure into the
// message the user is shown.
template <class Read>
ConvertResult run(Read read, const ConvertOptions& options) {
  ConvertResult result;
  std::vector<std::string> lines;
  auto fail = [&](ConvertFailure failure, std::string reason, std::string message) {
    result.failure = failure;
    result.reason = std::move(reason);
    result.error = std::move(message);
  };
  try {
    // Without a sink the log writes to a local vector, declared outside the try block so that it
    // outlives the log and the model.
    Log log = options.onLine ? Log(options.onLine)
                             : Log([&lines](std::string_view line) { lines.emplace_back(line); });
    LoadedModel loaded;
    if (std::string err = read(loaded, std::move(log)); !err.empty()) {
      fail(ConvertFailure::Read, err, "读取" + options.fileName + "到XML解析器失败:" + err);
    } else {
      // Thrown here, this ends as a Fault, not a Read failure.
      if (!loaded.root || !loaded.index) throw std::runtime_error("no model element");
      if (options.onProgress) options.onProgress(30);
      if (std::string err = ResolveObject(loaded.root); !err.empty()) {
        fail(ConvertFailure::Resolve, err, err);
      } else {
        if (options.onProgress) options.onProgress(60);
        result.paragraphs = loaded.index->Encode().convertToModelData();
        result.searchRecords = MakeSearchRecords(*loaded.index);
        result.textRecords = MakeTextRecords(*loaded.index);
      }
    }
  } catch (const std::exception& e) {
    fail(ConvertFailure::Fault, e.what(), options.fileName + "处理失败: " + e.what());
  } catch (...) {
    fail(ConvertFailure::Fault, "unknown error", options.fileName + "处理失败: unknown error");
  }
  // An exception while making the records comes after the paragraphs are stored, so partial output
  // is dropped.
  if (!result.ok()) {
    result.paragraphs.clear();
    result.searchRecords.clear();
    result.textRecords.clear();
  }
  // Diagnostics are kept on failure too.
  result.lines = std::move(lines);
  return result;
}

}  // namespace

ConvertResult Convert(std::string_view bytes, const ConvertOptions& options) {
  // The view is not copied, so the bytes must stay valid until the call returns.
  return run([bytes](LoadedModel& out, Log log) { return ReadModelBytes(bytes, out, std::move(log)); },
             options);
}

ConvertResult ConvertFile(const std::string& path, const ConvertOptions& options) {
  return run([&path](LoadedModel& out, Log log) { return ReadModelFile(path, out, std::move(log)); },
             options);
}

}  // namespace vantorel
