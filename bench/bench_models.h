// The model files a benchmark runs over: its arguments, then the entries of
// VANTOREL_BENCH_MODEL (paths separated by colons).
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

inline std::vector<std::string> BenchModelPaths(int argc, char** argv) {
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) paths.emplace_back(argv[i]);
  if (const char* env = std::getenv("VANTOREL_BENCH_MODEL")) {
    std::string list = env;
    for (size_t start = 0; start <= list.size();) {
      size_t colon = list.find(':', start);
      std::string p = list.substr(start, colon == std::string::npos ? colon : colon - start);
      if (!p.empty()) paths.push_back(p);
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  return paths;
}
