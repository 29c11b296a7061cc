#pragma once

#include <ctime>

namespace brisel::testing {

// The moment a wall clock of this machine shows at that minute.
inline std::time_t LocalTime(int year, int month, int day, int hour, int minute) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;  // the zone's own rule for that date
  return std::mktime(&local);
}

}  // namespace brisel::testing
