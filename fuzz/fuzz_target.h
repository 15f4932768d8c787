// The body of every libFuzzer target: a fault reported by a check aborts,
// so libFuzzer keeps the input as a crash.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define VANTOREL_FUZZ_TARGET(check)                                                         \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                 \
    std::string fault = (check)(std::string_view(reinterpret_cast<const char*>(data), size)); \
    if (!fault.empty()) {                                                                   \
      std::fprintf(stderr, "FAULT: %s\n", fault.c_str());                                   \
      std::abort();                                                                         \
    }                                                                                       \
    return 0;                                                                               \
  }
