/*
 * Implements the collaboration API routes on a CollabState that the caller holds locked.
 * read_api_body parses the body of the routes that take one. refuse_before_reading applies the
 * address throttles and the change session before any body is read, and handle_api then sends each
 * route to its handler. Redeeming an invitation moves it to "reservee", and a later login naming
 * its code marks it "consommee". Those changes and first-access secrets raise the
 * *_changed_on_server marks, which pull_mutations returns to the main device and clears. Pending
 * mutations then leave the queue through that pull or through acknowledge_mutations, which also
 * lowers pending_bytes.
 */
#include "collab/collab_service.h"

#include <algorithm>
#include <set>

#include "collab/accounts.h"
#include "collab/api_answers.h"
#include "collab/connection.h"
#include "collab/json_fields.h"
#include "collab/login_throttle.h"
#include "collab/request_admission.h"
#include "collab/sessions.h"
#include "collab/state_file.h"
#include "collab/url_decoding.h"
#include "collab/utf8_text.h"

namespace velkor::collab {
namespace {

// Used when the body has no string "device_label".
constexpr const char* kDefaultDeviceLabel = "Appareil collaborateur";
// Longer labels are cut to this length by first_characters.
constexpr std::size_t kDeviceLabelCharacters = 80;

// The session expires kSessionLifetimeMs after now and starts unrevoked, with its creation and
// last activity both set to now.
Json new_session(const Json& account, const std::string& device_label, std::int64_t now) {
  return {
      {"token", new_session_token()},
      {"compte_id", text_field(account, "id")},
      {"identifiant", text_field(account, "identifiant")},
      {"nom_complet", text_field(account, "nom_complet")},
      {"role", role_of(account)},
      {"device_label", device_label},
      {"cree_le_ms", now},
      {"derniere_activite_ms", now},
      {"expire_le_ms", now + kSessionLifetimeMs},
      {"revoquee", false},
  };
}

// A missing label gets the default, and so does any non-string value, such as the number 42.
std::string device_label_of(const Json& body) {
  const auto it = body.find("device_label");
  if (it == body.end() || !it->is_string()) return kDefaultDeviceLabel;
  return first_characters(it->get<std::string>(), kDeviceLabelCharacters);
}

}  // namespace

std::optional<Json> read_api_body(ApiRoute route, const HttpRequest& request, HttpAnswer* refused) {
  // Only these three routes carry a body; the others get an empty object and never parse anything.
  const bool takes_body = route == ApiRoute::rejoindre || route == ApiRoute::login || route == ApiRoute::mutate;
  if (!takes_body) return Json::object();
  BodyReading reading = read_body(request.body, body_limits_for(route).values);
  if (reading.refusal == BodyRefusal::none) return std::move(reading.value);
  // With a null `refused` the caller gets only nullopt. A too_deep refusal gives kTooDeepMessage,
  // and any other refusal gives kTooManyValuesMessage.
  if (refused != nullptr) {
    *refused = refusal(400, reading.refusal == BodyRefusal::too_deep ? kTooDeepMessage : kTooManyValuesMessage);
  }
  return std::nullopt;
}

std::optional<HttpAnswer> refuse_before_reading(CollabState& state, ApiRoute route, const HttpRequest& head) {
  const std::string& client_address = head.client_address;
  const std::int64_t now = state.now_ms();
  // A change without a valid session is refused here, before its body costs any parsing.
  if (route == ApiRoute::mutate) {
    const SessionCheck check = check_session(state, head.bearer_token);
    if (check.code != 200) return refusal(check.code, check.error);
  }
  // redeem_invitation checks the same throttle again when it runs.
  if (route == ApiRoute::rejoindre && throttled(state.redeem_failures, client_address, now)) {
    return refusal(429, kRedeemThrottledMessage);
  }
  // Only the per-address count can be checked here: the per-identifier key needs the body's
  // identifier, so open_session checks it.
  if (route == ApiRoute::login && throttled(state.login_address_failures, client_address, now)) {
    return refusal(429, kThrottledMessage);
  }
  return std::nullopt;
}

HttpAnswer handle_api(CollabState& state, ApiRoute route, const HttpRequest& request, const Json& body) {
  switch (route) {
    case ApiRoute::info: return answer_info(state);
    case ApiRoute::salt: return answer_salt(state, request);
    case ApiRoute::rejoindre: return redeem_invitation(state, body, request.client_address);
    case ApiRoute::login: return open_session(state, body, request.client_address);
    case ApiRoute::snapshot: return answer_snapshot(state, request);
    case ApiRoute::mutate: return apply_mutation(state, request, body);
    case ApiRoute::logout: return close_session(state, request);
  }
  // Reached only for a route value outside the enum's cases.
  return refusal(500, "Route inconnue.");
}

HttpAnswer handle_api(CollabState& state, ApiRoute route, const HttpRequest& request) {
  HttpAnswer refused;
  const auto body = read_api_body(route, request, &refused);
  if (!body) return refused;
  return handle_api(state, route, request, *body);
}

HttpAnswer answer_info(const CollabState& state) {
  // A structure that is not an object, or whose "nomOrganisme" is missing or not text, falls back
  // to "Mon Entreprise".
  const auto name_it = state.structure.is_object() ? state.structure.find("nomOrganisme") : state.structure.end();
  const bool has_name = name_it != state.structure.end() && name_it->is_string();
  const std::string name = has_name ? name_it->get<std::string>() : std::string();
  return json_answer(200, {
                              {"mode_principal", true},
                              {"app_nom", state.app_name},
                              {"app_version", state.app_version},
                              {"structure_nom", has_name ? name : "Mon Entreprise"},
                              {"revision", state.revision},
                              // The page waits for each answer as long as a request may take here.
                              {"delai_requete_ms", kRequestDeadline.count()},
                          });
}

HttpAnswer answer_salt(CollabState& state, const HttpRequest& request) {
  // 404 for an unknown identifier and 403 for an inactive account. Otherwise the answer is the
  // account's public login data with "ok".
  const Json* account = find_account_by_identifier(state, query_parameter(request.query, "identifiant"));
  if (account == nullptr) return refusal(404, "Identifiant collaborateur introuvable sur l'appareil maître.");
  if (!is_true(*account, "actif")) return refusal(403, "Ce compte a été révoqué par le Propriétaire.");
  Json answer = public_login_data(*account);
  answer["ok"] = true;
  return json_answer(200, answer);
}

// Only an unknown code counts as a failure for the address; used, cancelled or expired invitations
// and missing accounts do not.
HttpAnswer redeem_invitation(CollabState& state, const Json& body, const std::string& client_address) {
  const std::int64_t now = state.now_ms();
  if (throttled(state.redeem_failures, client_address, now)) return refusal(429, kRedeemThrottledMessage);
  const std::string code = trim(text_field(body, "code"));
  Json* invitation = nullptr;
  for (auto& candidate : state.invitations) {
    if (text_field(candidate, "code") == code) {
      invitation = &candidate;
      break;
    }
  }
  if (invitation == nullptr || !invitation->is_object()) {
    record_failure(state.redeem_failures, client_address, now);
    return refusal(404, "Code d'invitation introuvable sur l'appareil maître.");
  }
  const std::string status = text_field(*invitation, "statut");
  if (status == "consommee") return refusal(400, "Cette invitation a déjà été utilisée.");
  if (status == "annulee") return refusal(400, "Cette invitation a été annulée.");

  // A missing value gives 0, which means the invitation never expires.
  const std::uint64_t expiry = non_negative_integer_field(*invitation, "expire_le_ms").value_or(0);
  // For example, expire_le_ms 1000 with now 2000 marks the invitation "expiree" and refuses it.
  if (expiry != 0 && static_cast<std::int64_t>(expiry) < now) {
    (*invitation)["statut"] = "expiree";
    state.invitations_changed_on_server = true;
    return refusal(400, "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.");
  }

  const std::string collaborator_id = text_field(*invitation, "collaborateur_id");
  const std::string identifier = unicode_lower(text_field(*invitation, "identifiant"));
  const Json* account = nullptr;
  // The first account matching either the collaborator id or the lower-cased identifier is taken.
  for (const auto& candidate : state.accounts) {
    if (text_field(candidate, "id") == collaborator_id ||
        unicode_lower(text_field(candidate, "identifiant")) == identifier) {
      account = &candidate;
      break;
    }
  }
  if (account == nullptr) return refusal(404, "Compte collaborateur associé introuvable.");
  if (!is_true(*account, "actif")) return refusal(403, "Ce compte collaborateur a été révoqué.");

  (*invitation)["statut"] = "reservee";
  state.invitations_changed_on_server = true;
  record_success(state.redeem_failures, client_address);
  Json answer = public_login_data(*account);
  answer["ok"] = true;
  answer["identifiant"] = text_field(*account, "identifiant");
  answer["nom_complet"] = text_field(*account, "nom_complet");
  answer["role"] = role_of(*account);
  return json_answer(200, answer);
}

// The order matters. An unknown identifier counts against the address only, and an inactive
// account counts nothing. The identifier-and-address throttle is checked before any secret is
// compared.
HttpAnswer open_session(CollabState& state, const Json& body, const std::string& client_address) {
  const std::string identifier = normalized_identifier(text_field(body, "identifiant"));
  Json* account = find_account_by_identifier(state, identifier);
  if (account == nullptr || !account->is_object()) {
    record_failure(state.login_address_failures, client_address, state.now_ms(), kAddressFailuresBeforeThrottle);
    return refusal(401, "Identifiant introuvable sur l'appareil maître.");
  }
  if (!is_true(*account, "actif")) return refusal(403, "Ce compte collaborateur a été révoqué par le Propriétaire.");

  const std::int64_t now = state.now_ms();
  const std::string throttle_key = login_key(identifier, client_address);
  if (throttled(state.login_failures, throttle_key, now)) return refusal(429, kThrottledMessage);

  const std::string pin = text_field(body, "pin_hash_hex");
  const std::string stored_pin = text_field(*account, "pin_hash_hex");
  // An empty PIN is refused even when the stored digest is empty too.
  if (pin.empty() || !secrets_match(pin, stored_pin)) {
    record_failure(state.login_failures, throttle_key, now);
    record_failure(state.login_address_failures, client_address, now, kAddressFailuresBeforeThrottle);
    return refusal(401, "Code PIN incorrect.");
  }
  const std::string stored_password = text_field(*account, "mot_de_passe_hash_hex");
  // An account without a stored password digest logs in with its PIN alone.
  if (!stored_password.empty() && !secrets_match(text_field(body, "mot_de_passe_hash_hex"), stored_password)) {
    record_failure(state.login_failures, throttle_key, now);
    record_failure(state.login_address_failures, client_address, now, kAddressFailuresBeforeThrottle);
    return refusal(401, "Mot de passe incorrect.");
  }
  record_success(state.login_failures, throttle_key);
  record_success(state.login_address_failures, client_address);

  // The counters were already reset above, so this refusal follows correct credentials. No session
  // is opened until all three new values come.
  if (is_true(*account, "premier_acces")) {
    const std::string new_salt = text_field(body, "nouveau_sel_hex");
    const std::string new_pin = text_field(body, "nouveau_pin_hash_hex");
    const std::string new_password = text_field(body, "nouveau_mdp_hash_hex");
    if (new_salt.empty() || new_pin.empty() || new_password.empty()) {
      return refusal(400,
                     "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) et "
                     "votre nouveau PIN à 6 chiffres.");
    }
    const std::string account_id = text_field(*account, "id");
    // The previous PIN digest is kept with the new secrets so that a later push can be matched
    // against it. An account without an id still gets its secrets replaced, but nothing is
    // recorded.
    if (!account_id.empty()) {
      state.first_access_changes[account_id] = {{"avant_pin_hash_hex", stored_pin},
                                                {"sel_hex", new_salt},
                                                {"pin_hash_hex", new_pin},
                                                {"mot_de_passe_hash_hex", new_password}};
    }
    (*account)["sel_hex"] = new_salt;
    (*account)["pin_hash_hex"] = new_pin;
    (*account)["mot_de_passe_hash_hex"] = new_password;
    (*account)["premier_acces"] = false;
    state.accounts_changed_on_server = true;
  }

  // Every invitation with this code becomes "consommee", whatever its current status.
  const std::string invitation_code = trim(text_field(body, "code_invite"));
  if (!invitation_code.empty()) {
    for (auto& invitation : state.invitations) {
      if (invitation.is_object() && text_field(invitation, "code") == invitation_code) {
        invitation["statut"] = "consommee";
        state.invitations_changed_on_server = true;
      }
    }
  }

  Json session = new_session(*account, device_label_of(body), now);
  // The token is read before the session is moved into add_session.
  const std::string token = session["token"].get<std::string>();
  // The answer carries the account without its secrets, copied after any first-access change
  // above.
  const Json account_copy = without_secrets(*account);
  add_session(state, std::move(session), client_address, now);
  note_state_change(state);
  return json_answer(200, {
                              {"ok", true},
                              {"token", token},
                              {"compte", account_copy},
                              {"structure", state.structure},
                              {"revision", state.revision},
                          });
}

// Each session newly revoked calls note_state_change. Already revoked sessions are left alone, so
// a repeated logout changes nothing.
void revoke_token(CollabState& state, const std::string& token) {
  for (auto& session : state.sessions) {
    if (session.is_object() && text_field(session, "token") == token && !is_true(session, "revoquee")) {
      session["revoquee"] = true;
      note_state_change(state);
    }
  }
}

// Marking accounts inactive does not itself call note_state_change; only a session newly revoked
// does.
bool deactivate_account(CollabState& state, const std::string& account_id) {
  bool found = false;
  for (auto& account : state.accounts) {
    if (account.is_object() && !account_id.empty() && text_field(account, "id") == account_id) {
      account["actif"] = false;
      found = true;
    }
  }
  for (auto& session : state.sessions) {
    if (session.is_object() && text_field(session, "compte_id") == account_id && !is_true(session, "revoquee")) {
      session["revoquee"] = true;
      note_state_change(state);
    }
  }
  return found;
}

// Answers ok whatever the token; only a revocation that changes something reaches the state file.
HttpAnswer close_session(CollabState& state, const HttpRequest& request) {
  // An empty token revokes nothing.
  if (!request.bearer_token.empty()) revoke_token(state, request.bearer_token);
  return json_answer(200, {{"ok", true}});
}

// Remove mode moves the queue into the answer, and keep mode copies it. In both modes the account
// and invitation marks are cleared, so each server-side change is offered once.
Json pull_mutations(CollabState& state, PullMode mode) {
  const bool remove = mode == PullMode::remove;
  Json pull = {
      {"mutations", remove ? std::move(state.pending_mutations) : state.pending_mutations},
      {"comptes_maj", state.accounts_changed_on_server ? state.accounts : Json(nullptr)},
      {"invitations_maj", state.invitations_changed_on_server ? state.invitations : Json(nullptr)},
      {"sessions", active_sessions(state, state.now_ms())},
      {"revision", state.revision},
  };
  if (remove) {
    // Only a pull that took mutations changes what the state file must hold.
    if (!pull["mutations"].empty()) note_state_change(state);
    // The moved-from value is reset explicitly, together with its byte count.
    state.pending_mutations = Json::array();
    state.pending_bytes = 0;
  }
  state.accounts_changed_on_server = false;
  state.invitations_changed_on_server = false;
  return pull;
}

std::size_t acknowledge_mutations(CollabState& state, const Json& op_uuids) {
  // A non-array or empty list removes nothing; the answer is the current count.
  if (!op_uuids.is_array() || op_uuids.empty()) return state.pending_mutations.size();
  std::set<std::string> stored;
  for (const auto& op : op_uuids) {
    if (op.is_string()) stored.insert(op.get<std::string>());
  }
  auto& pending = state.pending_mutations.get_ref<Json::array_t&>();
  // stable_partition moves the acknowledged mutations to the tail and keeps the order of those
  // still waiting.
  const auto kept = std::stable_partition(pending.begin(), pending.end(),
                                          [&](const Json& m) { return !stored.contains(text_field(m, "op_uuid")); });
  // Nothing matched: the queue is unchanged and no state change is noted.
  if (kept == pending.end()) return pending.size();
  for (auto it = kept; it != pending.end(); ++it) {
    const std::size_t bytes = compact_text(*it).size();
    // The count is clamped at zero. For example, pending_bytes 100 with a removed entry of 120
    // bytes gives 0.
    state.pending_bytes = state.pending_bytes > bytes ? state.pending_bytes - bytes : 0;
  }
  pending.erase(kept, pending.end());
  // One state change is noted per call, however many mutations left.
  note_state_change(state);
  return pending.size();
}

}  // namespace velkor::collab
