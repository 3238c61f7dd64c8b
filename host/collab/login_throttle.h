#pragma once
// Slows down PIN and password guessing: per identifier, after 5 consecutive failures, attempts
// are refused for 60 s, the delay doubling at each new failure up to 15 minutes.
#include <cstdint>
#include <string>

#include "collab/collab_state.h"

namespace velkor::collab {

inline constexpr int kFailuresBeforeThrottle = 5;
inline constexpr std::int64_t kFirstThrottleMs = 60'000;
inline constexpr std::int64_t kMaxThrottleMs = 900'000;
inline constexpr const char* kThrottledMessage =
    "Trop de tentatives de connexion : réessayez dans quelques minutes.";

bool login_throttled(const CollabState& state, const std::string& identifier, std::int64_t now_ms);
void record_login_failure(CollabState& state, const std::string& identifier, std::int64_t now_ms);
void record_login_success(CollabState& state, const std::string& identifier);

}  // namespace velkor::collab
