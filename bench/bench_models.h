// What the model benchmarks share: the model files to run on (arguments
// left over by Google Benchmark, and VANTOREL_BENCH_MODEL=a:b:c) and the
// baseline every conversion is measured against, pugixml's bare parse.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vantorel::bench {

inline int64_t FileSize(const std::string& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<int64_t>(n);
}

inline bool BareParse(const std::string& path) {
  pugi::xml_document doc;
  return static_cast<bool>(doc.load_file(path.c_str()));
}

// Call after benchmark::Initialize, which removes its own flags.
inline std::vector<std::string> ModelPaths(int argc, char** argv) {
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) paths.emplace_back(argv[i]);
  if (const char* env = std::getenv("VANTOREL_BENCH_MODEL")) {
    std::string list = env;
    size_t start = 0;
    for (;;) {
      size_t colon = list.find(':', start);
      std::string p = list.substr(start, colon == std::string::npos ? colon : colon - start);
      if (!p.empty()) paths.push_back(p);
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  return paths;
}

}  // namespace vantorel::bench
