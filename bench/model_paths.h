// The model files a benchmark runs on: its arguments (what the benchmark
// library left of them), then the colon-separated list in
// VANTOREL_BENCH_MODEL.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace vantorel::bench {

inline std::vector<std::string> ModelPaths(int argc, char** argv) {
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) paths.emplace_back(argv[i]);
  if (const char* env = std::getenv("VANTOREL_BENCH_MODEL")) {
    std::string list = env;
    size_t start = 0;
    while (start <= list.size()) {
      size_t colon = list.find(':', start);
      std::string p =
          list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      if (!p.empty()) paths.push_back(p);
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  return paths;
}

}  // namespace vantorel::bench
