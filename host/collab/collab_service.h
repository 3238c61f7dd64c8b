#pragma once
// The collaboration API behind "/api/wifi/". Every function runs with the state lock held by the caller.
#include <optional>

#include "collab/collab_state.h"
#include "collab/http_message.h"
#include "collab/router.h"

namespace velkor::collab {

// Accepted changes waiting for the main device's pull.
inline constexpr std::size_t kMaxPendingMutations = 5000;
inline constexpr std::size_t kMaxPendingBytes = 16 * 1024 * 1024;
inline constexpr const char* kQueueFullMessage =
    "Trop de modifications en attente sur l'appareil principal : réessayez dans quelques instants.";

inline constexpr const char* kNotKeptMessage =
    "L'appareil principal n'a pas pu garder la modification sur son disque : elle sera renvoyée automatiquement.";

inline constexpr const char* kTooDeepMessage = "Requête refusée : données JSON trop imbriquées (64 niveaux au plus).";

// The JSON body of the routes that take one, read before the state lock is taken (an empty object
// for the others and for a body that is not a JSON object); nullopt when it is nested too deeply
// or holds more values than its route allows (`refusal` then holds the 400 answer).
std::optional<Json> read_api_body(ApiRoute route, const HttpRequest& request, HttpAnswer* refusal = nullptr);

HttpAnswer handle_api(CollabState& state, ApiRoute route, const HttpRequest& request, const Json& body);

// Reads the body itself: 400 with kTooDeepMessage when it is nested too deeply.
HttpAnswer handle_api(CollabState& state, ApiRoute route, const HttpRequest& request);

// Under the state lock, before a body is read: the throttles of the routes open without a
// session (invitation codes per address, logins per address) and the session of a change, so
// that a device already refused, or without a session, costs no reading and no parsing.
std::optional<HttpAnswer> refuse_before_reading(CollabState& state, ApiRoute route, const HttpRequest& head);

HttpAnswer answer_info(const CollabState& state);
HttpAnswer answer_salt(CollabState& state, const HttpRequest& request);
HttpAnswer redeem_invitation(CollabState& state, const Json& body, const std::string& client_address);
HttpAnswer open_session(CollabState& state, const Json& body, const std::string& client_address);
HttpAnswer answer_snapshot(CollabState& state, const HttpRequest& request);
HttpAnswer apply_mutation(CollabState& state, const HttpRequest& request, const Json& body);
HttpAnswer close_session(CollabState& state, const HttpRequest& request);

// Marks every session with this token revoked; the state file is written by the caller's next save
// (logout and host command).
void revoke_token(CollabState& state, const std::string& token);

// How the main device takes the waiting changes.
enum class PullMode {
  remove,                   // removed by the pull itself (callers that do not acknowledge)
  keep_until_acknowledged,  // offered again at every pull until acknowledge_mutations names them
};
// The owner's deactivation or revocation, effective at once: the account is marked inactive and
// every session opened on it is revoked (the state file is written by the caller's next save).
// False when no account has this id.
bool deactivate_account(CollabState& state, const std::string& account_id);

// The pull of the main device: pending mutations, server-side account / invitation changes and
// active sessions; clears the account / invitation marks it returns, and the mutations unless they
// are kept until acknowledged.
Json pull_mutations(CollabState& state, PullMode mode = PullMode::remove);

// The main device has stored these operations durably: their waiting changes leave the queue
// (unknown identifiers and other values are ignored). Answers how many changes are still waiting.
std::size_t acknowledge_mutations(CollabState& state, const Json& op_uuids);

}  // namespace velkor::collab
