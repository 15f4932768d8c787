// The model files a benchmark runs over: its arguments, then the entries of
// VANTOREL_BENCH_MODEL (paths separated by colons).
#pragma once

#include <malloc.h>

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

// Keeps the memory a run frees for the next run instead of giving it back
// to the system. Fresh pages cost a fault each, which on virtual machines
// can outweigh the work measured, and whether the allocator gives memory
// back depends on the order of the last frees, so that two versions of the
// same code could be compared on page faults alone. With this setting the
// converter and the bare parse it is compared with both run on warm memory.
inline void KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest the allocator takes
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}
