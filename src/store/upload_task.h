// The background conversion of one stored upload: read, resolve, encode,
// register, with its progress record moving 0, 30, 60, 100. Every failure
// ends as a progress record in state 2; none escapes the task.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "convert/encode/encode.h"
#include "local_time.h"
#include "model_mgr.h"
#include "convert/read/xml_reader.h"

namespace vantorel {

// The converter's three steps; tests put their own in place.
struct ConversionSteps {
  // Error text addressed to the user, empty on success.
  std::function<std::string(const std::string& path, LoadedModel& out)> load;
  std::function<std::string(DMObject* root)> resolve;
  std::function<EncodeResult(DMIndex& index)> encode;
};

// The real reader, resolution and encoder.
ConversionSteps RealConversionSteps();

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

void RunConversion(DMModelMgr& mgr, const ConversionSteps& steps, const ConversionJob& job);

// The stored copy's name: the MD5 (hex) of "YYYY_MM_DD_hh_mm_ss_" and
// "<model id>_<version sequence>_<random>_<file name>".
std::string StoredUploadName(TimePoint now, int64_t modelId, int64_t verSeq, int random,
                             const std::string& fileName);
// A pseudo-random number from 1000 to 10998 for the stored name.
int StoredNameRandom();

}  // namespace vantorel
