#pragma once
// Slows down guessing: per key, after 5 consecutive failures, attempts are refused for 60 s, the
// delay doubling at each new failure up to 15 minutes. Logins are keyed by identifier and client
// address (a device never locks the account out on another one), invitation codes by client address.
#include <cstdint>
#include <string>
#include <string_view>

#include "collab/collab_state.h"

namespace velkor::collab {

inline constexpr int kFailuresBeforeThrottle = 5;
inline constexpr std::int64_t kFirstThrottleMs = 60'000;
inline constexpr std::int64_t kMaxThrottleMs = 900'000;
// Past this many keys, those no longer blocked are forgotten (bounded memory under many devices).
inline constexpr std::size_t kThrottleKeysKept = 1024;
inline constexpr const char* kThrottledMessage = "Trop de tentatives de connexion : réessayez dans quelques minutes.";
inline constexpr const char* kRedeemThrottledMessage =
    "Trop de codes d'invitation essayés depuis cet appareil : réessayez dans quelques minutes.";

// Failed logins from one address whatever the identifier: past this many in a row, its logins are
// refused before their body is read.
inline constexpr int kAddressFailuresBeforeThrottle = 20;

using FailureCounts = std::map<std::string, LoginFailures>;

// The key of a login attempt: the normalised identifier and the client address.
std::string login_key(std::string_view identifier, std::string_view client_address);

bool throttled(const FailureCounts& failures, const std::string& key, std::int64_t now_ms);
void record_failure(FailureCounts& failures, const std::string& key, std::int64_t now_ms,
                    int failures_before_throttle = kFailuresBeforeThrottle);
void record_success(FailureCounts& failures, const std::string& key);

}  // namespace velkor::collab
