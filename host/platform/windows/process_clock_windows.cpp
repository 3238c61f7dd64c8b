#include <windows.h>

#include "platform/process_clock.h"

namespace velkor::platform {

// Creation time of this process against the current time, both in 100-nanosecond units.
double milliseconds_since_process_start() {
  FILETIME created{}, exited{}, kernel{}, user{}, now{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
  GetSystemTimePreciseAsFileTime(&now);
  auto ticks = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  return (ticks(now) - ticks(created)) / 10000.0;
}

}  // namespace velkor::platform
