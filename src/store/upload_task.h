// The background conversion of one stored upload: the converter's entry,
// then the registry, with its progress record moving 0, 30, 60, 100. Every
// failure ends as a progress record in state 2; none escapes the task.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "convert/convert.h"
#include "local_time.h"
#include "model_mgr.h"

namespace vantorel {

// Converts the stored file at `path`; tests put their own in place.
using Converter = std::function<ConvertResult(const std::string& path, const ConvertOptions& options)>;

// The real converter, its diagnostic lines printed as they come.
Converter RealConverter();
// Test builds only: the real converter waits this long once it has read the
// file (progress 30), so that a conversion can be watched while it runs.
void SetConversionPauseForTest(int64_t ms);

struct ConversionJob {
  std::string fileName;  // as the browser sent it
  int64_t dealSeq = 0;   // progress id
  std::string storedPath;
  int64_t modelId = 0;
  std::string storedName;
  std::string version;
  int64_t userId = 0;
  std::string userName;
};

void RunConversion(DMModelMgr& mgr, const Converter& convert, const ConversionJob& job);

// The stored copy's name: the MD5 (hex) of "YYYY_MM_DD_hh_mm_ss_" and
// "<model id>_<version sequence>_<random>_<file name>".
std::string StoredUploadName(TimePoint now, int64_t modelId, int64_t verSeq, int random,
                             const std::string& fileName);
// A pseudo-random number from 1000 to 10998 for the stored name.
int StoredNameRandom();

}  // namespace vantorel
