/*
 * Formats a millisecond count since the Unix epoch as ISO 8601 UTC text with millisecond
 * precision, using the C++20 calendar types.
 */
#include "collab/time_text.h"

#include <chrono>
#include <cstdio>

namespace velkor::collab {

std::string iso_utc_text(std::int64_t epoch_ms) {
  using namespace std::chrono;
  const sys_time<milliseconds> instant{milliseconds{epoch_ms}};
  // floor, not truncation, so a negative instant lands on the previous day and the time of day
  // stays non-negative: -1 ms gives 23:59:59.999.
  const auto day = floor<days>(instant);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> time{instant - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u%c%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), 'T',
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return text;
}

}  // namespace velkor::collab
