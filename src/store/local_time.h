// Local-time texts recorded by the registries, and the clock they read,
// which tests replace to move between days.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace vantorel {

using TimePoint = std::chrono::system_clock::time_point;
using Clock = std::function<TimePoint()>;

TimePoint SystemNow();

// "2024-03-05"
std::string LocalDate(TimePoint t);
// "2024-03-05 07:08:09"
std::string LocalDateTime(TimePoint t);
// "2024_03_05_07_08_09_" (the time part of a stored upload's name)
std::string LocalStampUnderscored(TimePoint t);

}  // namespace vantorel
