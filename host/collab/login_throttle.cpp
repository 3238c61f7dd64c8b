/*
 * Counts consecutive failures per key: record_failure sets a block time once the threshold is
 * reached, throttled refuses until that time, and record_success erases the key so counting starts
 * again from zero.
 */
#include "collab/login_throttle.h"

#include <algorithm>

namespace velkor::collab {

std::string login_key(std::string_view identifier, std::string_view client_address) {
  std::string key(identifier);
  key += '\n';  // never part of a trimmed identifier nor of an address
  key += client_address;
  return key;
}

bool throttled(const FailureCounts& failures, const std::string& key, std::int64_t now_ms) {
  const auto it = failures.find(key);
  return it != failures.end() && now_ms < it->second.blocked_until_ms;
}

void record_failure(FailureCounts& failures, const std::string& key, std::int64_t now_ms,
                    int failures_before_throttle) {
  // Only an unknown key arriving past the cap sweeps out the entries whose block time is not after
  // now.
  if (failures.size() >= kThrottleKeysKept && !failures.contains(key)) {
    std::erase_if(failures, [&](const auto& entry) { return entry.second.blocked_until_ms <= now_ms; });
  }
  LoginFailures& entry = failures[key];
  ++entry.consecutive;
  if (entry.consecutive < failures_before_throttle) return;
  // With the default threshold of 5, failure 5 blocks 60 s and failure 6 blocks 120 s; failure 9
  // would give 960 s and is capped at 900 s.
  const int doublings = std::min(entry.consecutive - failures_before_throttle, 10);
  const std::int64_t delay = std::min(kFirstThrottleMs << doublings, kMaxThrottleMs);
  entry.blocked_until_ms = now_ms + delay;
}

void record_success(FailureCounts& failures, const std::string& key) { failures.erase(key); }

}  // namespace velkor::collab
