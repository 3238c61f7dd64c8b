#include "collab/login_throttle.h"

#include <algorithm>

namespace velkor::collab {

bool login_throttled(const CollabState& state, const std::string& identifier, std::int64_t now_ms) {
  const auto it = state.login_failures.find(identifier);
  return it != state.login_failures.end() && now_ms < it->second.blocked_until_ms;
}

void record_login_failure(CollabState& state, const std::string& identifier, std::int64_t now_ms) {
  LoginFailures& failures = state.login_failures[identifier];
  ++failures.consecutive;
  if (failures.consecutive < kFailuresBeforeThrottle) return;
  const int doublings = std::min(failures.consecutive - kFailuresBeforeThrottle, 10);
  const std::int64_t delay = std::min(kFirstThrottleMs << doublings, kMaxThrottleMs);
  failures.blocked_until_ms = now_ms + delay;
}

void record_login_success(CollabState& state, const std::string& identifier) {
  state.login_failures.erase(identifier);
}

}  // namespace velkor::collab
