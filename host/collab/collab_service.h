#pragma once
// The collaboration API behind "/api/wifi/". Every function runs with the state lock held by the caller.
#include "collab/collab_state.h"
#include "collab/http_message.h"
#include "collab/router.h"

namespace velkor::collab {

HttpAnswer handle_api(CollabState& state, ApiRoute route, const HttpRequest& request);

HttpAnswer answer_info(const CollabState& state);
HttpAnswer answer_salt(CollabState& state, const HttpRequest& request);
HttpAnswer redeem_invitation(CollabState& state, const Json& body);
HttpAnswer open_session(CollabState& state, const Json& body);
HttpAnswer answer_snapshot(CollabState& state, const HttpRequest& request);
HttpAnswer apply_mutation(CollabState& state, const HttpRequest& request, const Json& body);
HttpAnswer close_session(CollabState& state, const HttpRequest& request);

// Marks every session with this token revoked and writes the state file (logout and host command).
void revoke_token(CollabState& state, const std::string& token);

// The pull of the main device: pending mutations, server-side account / invitation changes and
// active sessions; clears what it returns.
Json pull_mutations(CollabState& state);

}  // namespace velkor::collab
