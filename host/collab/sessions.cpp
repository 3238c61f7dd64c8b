/*
 * Keeps the collaborator sessions in state.sessions, a JSON array, while state.session_addresses
 * maps each token to the client address that opened it. check_session finds a session by comparing
 * tokens in constant time. It then checks revocation, lifetime, idleness and the account, marks
 * failed sessions revoked and refreshes the last activity of a good one. add_session prunes before
 * appending, and active_sessions filters without changing anything.
 */
#include "collab/sessions.h"

#include "collab/json_fields.h"
#include "collab/secure_random.h"

namespace velkor::collab {
namespace {

// A missing or out-of-range last activity counts as "never active" (idle since the epoch).
std::int64_t idle_time(const Json& session, std::int64_t now) {
  // For example, last activity 1000 and now 302000 give 301000 ms idle, which is over the 300000
  // limit; a last activity in the future gives 0.
  const auto last = time_ms_field(session, "derniere_activite_ms");
  if (!last) return now;
  return *last > now ? 0 : now - *last;
}

// A missing expiry reads as 0, so the session counts as expired against any later clock.
std::int64_t expiry_of(const Json& session) { return time_ms_field(session, "expire_le_ms").value_or(0); }

SessionCheck refusal(std::string message) { return {401, std::move(message), nullptr, nullptr}; }

}  // namespace

std::string new_session_token() {
  unsigned char bytes[32];
  fill_secure_random(bytes, sizeof bytes);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  token.reserve(64);
  for (const unsigned char b : bytes) {
    // High nibble first, so byte 0xa7 becomes "a7" and the token is always 64 characters.
    token += kHex[b >> 4];
    token += kHex[b & 0x0F];
  }
  return token;
}

bool secrets_match(std::string_view a, std::string_view b) {
  // Only a difference in length can end the comparison early.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

SessionCheck check_session(CollabState& state, std::string_view token) {
  if (token.empty()) return refusal("Jeton de session manquant.");
  Json* session = nullptr;
  for (auto& candidate : state.sessions) {
    const std::string candidate_token = text_field(candidate, "token");
    // Sessions without a token are skipped, and the scan stops at the first match.
    if (!candidate_token.empty() && secrets_match(candidate_token, token)) {
      session = &candidate;
      break;
    }
  }
  if (session == nullptr) return refusal("Session inconnue ou expirée.");
  if (is_true(*session, "revoquee")) return refusal("Session révoquée par le Propriétaire.");

  const std::int64_t now = state.now_ms();
  // An expiry equal to now still passes here, while active_sessions drops it.
  if (expiry_of(*session) < now) {
    (*session)["revoquee"] = true;
    return refusal("Session expirée (durée maximale de 24 heures atteinte).");
  }
  if (idle_time(*session, now) > kSessionIdleMs) {
    (*session)["revoquee"] = true;
    return refusal("Session expirée après 5 minutes d'inactivité.");
  }

  const std::string account_id = text_field(*session, "compte_id");
  const Json* account = nullptr;
  for (const auto& candidate : state.accounts) {
    if (text_field(candidate, "id") == account_id) {
      account = &candidate;
      break;
    }
  }
  // An unknown account refuses the request without marking the session revoked.
  if (account == nullptr) return refusal("Compte collaborateur introuvable.");
  if (!is_true(*account, "actif")) {
    (*session)["revoquee"] = true;
    return refusal("Ce compte a été révoqué par le Propriétaire.");
  }
  (*session)["derniere_activite_ms"] = now;
  return {200, {}, session, account};
}

void add_session(CollabState& state, Json session, const std::string& client_address, std::int64_t now_ms) {
  const std::string account_id = text_field(session, "compte_id");
  const std::string device_label = text_field(session, "device_label");
  // Throws the JSON library's type error when sessions is not an array.
  auto& sessions = state.sessions.get_ref<Json::array_t&>();
  std::erase_if(sessions, [&](const Json& old) {
    const std::string token = text_field(old, "token");
    const auto address = state.session_addresses.find(token);
    // A session whose address was never recorded is never treated as coming from the same device.
    const bool same_device = address != state.session_addresses.end() && address->second == client_address &&
                             text_field(old, "compte_id") == account_id &&
                             text_field(old, "device_label") == device_label;
    const bool dropped = same_device || expiry_of(old) <= now_ms;
    // The address entry is removed with its session, so the map keeps no tokens of removed
    // sessions.
    if (dropped && address != state.session_addresses.end()) state.session_addresses.erase(address);
    return dropped;
  });
  state.session_addresses[text_field(session, "token")] = client_address;
  sessions.push_back(std::move(session));
}

Json active_sessions(const CollabState& state, std::int64_t now_ms) {
  Json active = Json::array();
  for (const auto& session : state.sessions) {
    if (is_true(session, "revoquee")) continue;
    if (expiry_of(session) <= now_ms) continue;
    // A session that was never active, with no last activity, is left out.
    if (!time_ms_field(session, "derniere_activite_ms") || idle_time(session, now_ms) > kSessionIdleMs) continue;
    active.push_back(session);
  }
  return active;
}

}  // namespace velkor::collab
