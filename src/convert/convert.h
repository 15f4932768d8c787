// The converter's one entry: a model file in; its encoded paragraphs, its
// search records (name/code and wider) and its diagnostic lines out, or the
// message that tells the user why the file could not be converted. The entry prints nothing
// unless the caller hands in a line sink, and keeps nothing between calls:
// every conversion owns its objects, its styles and its lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/search_records.h"
#include "convert/text_records.h"

namespace vantorel {

struct ConvertOptions {
  // The name the user knows the file by; the failure messages name it.
  std::string fileName;
  // Receives each diagnostic line as it is written. When empty, the lines
  // are collected in ConvertResult::lines instead.
  std::function<void(std::string_view line)> onLine;
  // Called with 30 once the file is read and with 60 once it is resolved.
  std::function<void(int progress)> onProgress;
};

// Where a conversion stopped.
enum class ConvertFailure {
  None,
  Read,     // the file is not a model file the reader can read
  Resolve,  // the resolution refused the model
  Fault,    // a step failed with an exception (a wrong kind of value, a model too large)
};

struct ConvertResult {
  std::vector<std::string> paragraphs;    // paragraph 0 with its count prefix
  std::vector<EntityData> searchRecords;  // entities and tables, in package order
  std::vector<TextRecord> textRecords;    // the wider search's, in package order
  std::vector<std::string> lines;         // the diagnostic lines, when no sink was given
  ConvertFailure failure = ConvertFailure::None;
  std::string error;   // the message for the user, empty on success
  std::string reason;  // the failure's own text, without the wording around it

  bool ok() const { return failure == ConvertFailure::None; }
};

// Converts a model file held in memory.
ConvertResult Convert(std::string_view bytes, const ConvertOptions& options);
// The same for a file on disk, read without an intermediate copy; a file that
// cannot be read fails as a Read failure.
ConvertResult ConvertFile(const std::string& path, const ConvertOptions& options);

}  // namespace vantorel
