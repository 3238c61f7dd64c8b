#pragma once
// Collaborator sessions: tokens, the check made by every protected route, and the active list.
#include <cstdint>
#include <string>
#include <string_view>

#include "collab/collab_state.h"

namespace velkor::collab {

inline constexpr std::int64_t kSessionLifetimeMs = 86'400'000;  // 24 hours
inline constexpr std::int64_t kSessionIdleMs = 300'000;         // 5 minutes

// 32 bytes of the system's cryptographic random source as 64 lower-case hexadecimal characters.
std::string new_session_token();

// Equal texts, comparing every byte whatever the first difference (no early exit).
bool secrets_match(std::string_view a, std::string_view b);

struct SessionCheck {
  int code = 200;           // 200 when the session may go on, 401 otherwise
  std::string error;        // French refusal
  Json* session = nullptr;  // valid until the state is changed
  const Json* account = nullptr;
};

// Checks the bearer token; marks expired / idle / orphaned sessions revoked and refreshes the
// last activity of a valid one.
SessionCheck check_session(CollabState& state, std::string_view token);

// Adds a new session after dropping the sessions past their expiry and the earlier sessions of
// the same account opened from the same device (client address and device label), so that the
// list stays as short as the team is.
void add_session(CollabState& state, Json session, const std::string& client_address, std::int64_t now_ms);

// Sessions that are not revoked, not past expiry and not idle at `now_ms`.
Json active_sessions(const CollabState& state, std::int64_t now_ms);

}  // namespace velkor::collab
