/*
 * Reads environment variables and passes their values to the user registry's clock, the upload
 * limit and the conversion pause. Each variable is handled on its own, so a rejected one does not
 * stop the next.
 */
#include "server/test_hooks.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>

#include "server/form_values.h"
#include "server/upload_controller.h"
#include "store/upload_task.h"
#include "store/user_mgr.h"

namespace vantorel {

namespace {

// Local midnight of a "YYYY-MM-DD" date.
bool localMidnight(const std::string& date, std::time_t& out) {
  std::tm tm{};
  const char* end = strptime(date.c_str(), "%Y-%m-%d", &tm);
  // The whole string must be consumed: "2027-01-03x" is refused.
  if (!end || *end != '\0') return false;
  // A negative value lets mktime work out daylight saving for that date; the zero from tm{} would
  // claim standard time.
  tm.tm_isdst = -1;
  out = std::mktime(&tm);
  return out != -1;
}

void shiftToday(const std::string& date) {
  std::time_t now = std::time(nullptr), wanted = 0;
  std::tm today{};
  localtime_r(&now, &today);
  // Midnight is compared with midnight, so the time of day survives: at 15:30 on 1 March, asking
  // for 3 March normally gives 172800 seconds, and the clock reads 15:30 on 3 March.
  today.tm_hour = today.tm_min = today.tm_sec = 0;
  today.tm_isdst = -1;
  if (!localMidnight(date, wanted)) {
    std::cerr << "VANTOREL_TEST_TODAY is not a date (YYYY-MM-DD): " << date << '\n';
    return;
  }
  // The clock keeps running, moved by whole days.
  auto shift = std::chrono::seconds(wanted - std::mktime(&today));
  GetUserMgr().SetClockForTest([shift] { return SystemNow() + shift; });
}

}  // namespace

void ApplyTestEnvironment() {
  if (const char* today = std::getenv("VANTOREL_TEST_TODAY")) shiftToday(today);
  if (const char* max = std::getenv("VANTOREL_TEST_MAX_UPLOAD")) {
    int64_t bytes = ParseDecimal(max);
    if (bytes > 0)
      SetMaxUploadBytes(bytes);
    else
      std::cerr << "VANTOREL_TEST_MAX_UPLOAD is not a positive number: " << max << '\n';
  }
  if (const char* pause = std::getenv("VANTOREL_TEST_CONVERT_PAUSE_MS")) {
    int64_t ms = ParseDecimal(pause);
    if (ms > 0)
      SetConversionPauseForTest(ms);
    else
      std::cerr << "VANTOREL_TEST_CONVERT_PAUSE_MS is not a positive number: " << pause << '\n';
  }
}

}  // namespace vantorel
