// POST /api/wifi/mutate: a collaborator's change, checked and applied to the service's copy,
// then queued for the main device.
#include <algorithm>

#include "collab/accounts.h"
#include "collab/api_answers.h"
#include "collab/collab_service.h"
#include "collab/held_tables.h"
#include "collab/json_fields.h"
#include "collab/record_rules.h"
#include "collab/sessions.h"
#include "collab/state_file.h"
#include "collab/time_text.h"

namespace velkor::collab {
namespace {

constexpr std::size_t kAppliedOperationsKept = 1000;
// Identifiers are UUIDs (36 characters); anything much longer only grows the state and its file.
constexpr std::size_t kMaxIdentifierBytes = 128;
constexpr const char* kIdentifierTooLong = "Identifiant trop long (128 caractères au plus).";
// What the service adds to a stored record (version, operation, dates, training flag), escaped.
constexpr std::size_t kStoredEnvelopeWireBytes = 512;
// Versions travel to the interface as JavaScript numbers: above 2^53 - 1 they lose their exactness.
constexpr std::uint64_t kMaxVersion = kMaxSafeInteger;

// `base_version` when it is a non-negative integer; nullopt otherwise. `too_large` tells a number
// above kMaxVersion, which is refused rather than ignored.
std::optional<std::uint64_t> base_version_of(const Json& body, bool& too_large) {
  const auto version = non_negative_integer_field(body, "base_version");
  too_large = version && *version > kMaxVersion;
  return too_large ? std::nullopt : version;
}

bool already_applied(const CollabState& state, const std::string& op_uuid) {
  return std::any_of(state.applied_op_uuids.begin(), state.applied_op_uuids.end(),
                     [&](const Json& op) { return op.is_string() && op.get_ref<const std::string&>() == op_uuid; });
}

void remember_operation(CollabState& state, const std::string& op_uuid) {
  auto& applied = state.applied_op_uuids.get_ref<Json::array_t&>();
  applied.emplace_back(op_uuid);
  if (applied.size() > kAppliedOperationsKept) {
    applied.erase(applied.begin(), applied.end() - static_cast<std::ptrdiff_t>(kAppliedOperationsKept));
  }
}

// `revision` is the one the change brings: phones polling after it learn the new list.
void remove_tombstones(CollabState& state, const std::string& table, const std::string& id, std::uint64_t revision) {
  if (!state.tombstones.is_array()) state.tombstones = Json::array();
  auto& items = state.tombstones.get_ref<Json::array_t&>();
  const auto kept = std::remove_if(items.begin(), items.end(), [&](const Json& t) {
    return text_field(t, "table") == table && text_field(t, "id") == id;
  });
  if (kept == items.end()) return;
  items.erase(kept, items.end());
  state.ledger.tombstones_changed_at = revision;
}

// Records an accepted change: operation remembered, mutation queued, revision raised, state file
// to be written once the lock is released.
void accept_change(CollabState& state, const std::string& op_uuid, Json mutation) {
  remember_operation(state, op_uuid);
  state.pending_bytes += compact_text(mutation).size();
  state.pending_mutations.push_back(std::move(mutation));
  ++state.revision;
  note_state_change(state);
}

HttpAnswer apply_delete(CollabState& state, const Json& body, const std::string& table, const std::string& op_uuid,
                        const std::string& user) {
  const std::string id = text_field(body, "id");
  if (id.empty()) return refusal(400, "Identifiant à supprimer manquant.");
  if (id.size() > kMaxIdentifierBytes) return refusal(400, kIdentifierTooLong);
  const std::uint64_t revision = state.revision + 1;
  remove_held_records(state, table, {id}, revision);
  remove_tombstones(state, table, id, revision);
  const std::int64_t now = state.now_ms();
  state.tombstones.push_back({{"table", table}, {"id", id}, {"deleted_at", iso_utc_text(now)}, {"deleted_by", user}});
  state.ledger.tombstones_changed_at = revision;
  accept_change(state, op_uuid,
                {{"op_uuid", op_uuid}, {"type", "delete"}, {"table", table}, {"id", id}, {"utilisateur", user}});
  return json_answer(200, {{"ok", true}, {"revision", state.revision}});
}

HttpAnswer apply_upsert(CollabState& state, const Json& body, const std::string& table, const std::string& op_uuid,
                        const std::string& user, bool force) {
  const auto record_it = body.find("record");
  if (record_it == body.end() || !record_it->is_object()) return refusal(400, "Enregistrement manquant.");
  Json record = *record_it;
  const std::string id = text_field(record, "id");
  if (id.empty()) return refusal(400, "Identifiant d'enregistrement manquant.");
  if (id.size() > kMaxIdentifierBytes) return refusal(400, kIdentifierTooLong);
  bool too_large = false;
  const auto base_version = base_version_of(body, too_large);
  if (too_large) return refusal(400, "Version de base invalide : un entier de 0 à 9007199254740991 est attendu.");
  // Checked at the door: what is accepted here must always travel back in the main device's snapshot.
  if (auto refused = record_refusal(record)) return refusal(400, *refused);
  const std::size_t wire_cost = text_wire_bytes(compact_text(record)) + kStoredEnvelopeWireBytes;
  if (!fits_in_snapshot(state, wire_cost)) return refusal(413, kSharingFullMessage);

  const Json* found = held_record(state, table, id);
  const std::int64_t now = state.now_ms();
  const std::string now_text = iso_utc_text(now);
  std::uint64_t new_version = 1;
  std::string created = now_text;
  if (found != nullptr) {
    const std::uint64_t stored_version = non_negative_integer_field(*found, "version_enregistrement").value_or(1);
    if (base_version && !force && *base_version < stored_version) {
      return json_answer(409, {
                                  {"ok", false},
                                  {"conflit", true},
                                  {"erreur", "Conflit de version : cette fiche a été modifiée ailleurs."},
                                  {"current", *found},
                                  {"revision", state.revision},
                              });
    }
    const std::uint64_t highest = std::max(stored_version, base_version.value_or(0));
    new_version = highest >= kMaxVersion ? kMaxVersion : highest + 1;
    if (const auto it = found->find("cree_le"); it != found->end() && it->is_string()) created = it->get<std::string>();
  }
  record["version_enregistrement"] = new_version;
  record["op_uuid"] = op_uuid;
  record["cree_le"] = created;
  record["modifie_le"] = now_text;
  record["est_formation"] = false;
  const std::uint64_t revision = state.revision + 1;
  put_held_record(state, table, record, revision);
  remove_tombstones(state, table, id, revision);
  state.wire_bytes_since_push += wire_cost;
  accept_change(
      state, op_uuid,
      {{"op_uuid", op_uuid}, {"type", "upsert"}, {"table", table}, {"record", record}, {"utilisateur", user}});
  return json_answer(200, {{"ok", true}, {"record", record}, {"revision", state.revision}});
}

}  // namespace

HttpAnswer apply_mutation(CollabState& state, const HttpRequest& request, const Json& body) {
  const SessionCheck check = check_session(state, request.bearer_token);
  if (check.code != 200) return refusal(check.code, check.error);
  // Rights follow the account as the main device last pushed it, not the role copied at login.
  const RoleRights rights = rights_of_role(role_of(*check.account));
  const std::string session_user = text_field(*check.session, "identifiant");

  const std::string type = text_field(body, "type");
  const std::string table = text_field(body, "table");
  const std::string op_uuid = text_field(body, "op_uuid");
  const bool force = is_true(body, "force");

  if (!rights.write) return refusal(403, "Rôle Lecteur : accès strictement en lecture seule.");
  if (type == "delete" && !rights.remove) {
    return refusal(403, "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.");
  }
  if (table.empty() || op_uuid.empty()) return refusal(400, "Paramètres de mutation incomplets (table/op_uuid).");
  if (op_uuid.size() > kMaxIdentifierBytes) return refusal(400, kIdentifierTooLong);
  if (already_applied(state, op_uuid)) {
    return json_answer(200, {{"ok", true}, {"idempotent", true}, {"revision", state.revision}});
  }
  if (type != "upsert" && type != "delete") return refusal(400, "Type de mutation inconnu.");
  // Only the tables the main device shares may be written (no new stores created from the network).
  const auto table_it = state.tables.find(table);
  if (table_it == state.tables.end() || !table_it->is_array()) return refusal(400, "Table de mutation inconnue.");
  // Until the main device pulls, the queue is held in memory: past its cap, changes wait on the phone.
  if (state.pending_mutations.size() >= kMaxPendingMutations || state.pending_bytes >= kMaxPendingBytes) {
    return refusal(503, kQueueFullMessage);
  }

  const std::string user = session_user.empty() ? "collab" : session_user;
  if (type == "delete") return apply_delete(state, body, table, op_uuid, user);
  return apply_upsert(state, body, table, op_uuid, user, force);
}

}  // namespace velkor::collab
