// An independent reader of encoded model data: walks paragraphs, blocks,
// records and fields by their lengths alone and checks that every frame is
// consistent. Pure: it reports the first fault as text and never throws, so
// it serves tests and fuzzing alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vantorel {

struct FrameSummary {
  int64_t paragraphs = 0;
  std::vector<int> blockKinds;        // every block's kind, in order
  std::array<int64_t, 16> blocks{};   // by block kind
  std::array<int64_t, 16> records{};  // top-level records by block kind
  int64_t nestedRecords = 0;
  int64_t fields = 0;
};

// Checks model data as the server stores it (paragraph 0 with its count
// prefix). Returns the empty text when every frame is sound, else the
// first fault found with its position.
std::string CheckModelFrames(const std::vector<std::string>& paragraphs,
                             FrameSummary* summary = nullptr);

}  // namespace vantorel
