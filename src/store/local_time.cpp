/*
 * Turns time points into texts in the process's local time zone, to the second; the public
 * functions differ only in their pattern.
 */
#include "local_time.h"

#include <ctime>

namespace vantorel {

namespace {
std::string format(TimePoint t, const char* pattern) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  // Fills the caller's struct, so threads do not share a result buffer.
  localtime_r(&secs, &tm);
  char buf[64];
  // The longest pattern gives 20 characters for a four-digit year.
  size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
  return std::string(buf, n);
}
}  // namespace

TimePoint SystemNow() { return std::chrono::system_clock::now(); }

std::string LocalDate(TimePoint t) { return format(t, "%Y-%m-%d"); }
std::string LocalDateTime(TimePoint t) { return format(t, "%Y-%m-%d %H:%M:%S"); }
std::string LocalStampUnderscored(TimePoint t) { return format(t, "%Y_%m_%d_%H_%M_%S_"); }

}  // namespace vantorel
