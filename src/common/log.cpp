#include "common/log.h"

#include <cstdio>
#include <mutex>

namespace vantorel {

namespace {
std::mutex& stdoutMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

Log Log::Stdout() {
  return Log([](std::string_view line) {
    // Conversions run side by side; a line must never interleave with another.
    std::lock_guard<std::mutex> lock(stdoutMutex());
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  });
}

Log Log::Null() { return Log(); }

}  // namespace vantorel
