#include "collab/snapshot.h"

#include <algorithm>

#include "collab/json_fields.h"
#include "collab/record_rules.h"

namespace velkor::collab {
namespace {

const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

void revoke_sessions_without_active_account(CollabState& state) {
  for (auto& session : state.sessions) {
    const std::string account_id = text_field(session, "compte_id");
    const bool has_active_account = std::any_of(state.accounts.begin(), state.accounts.end(), [&](const Json& a) {
      return text_field(a, "id") == account_id && is_true(a, "actif");
    });
    if (!has_active_account && session.is_object()) session["revoquee"] = true;
  }
}

// The main device's accounts are the truth; a collaborator's first-access secrets set here since
// are laid over the account they were set on, as long as the pushed account still has the secrets
// it had before (the main device has neither taken them nor reset the account since).
void merge_first_access_changes(CollabState& state) {
  Json kept = Json::object();
  for (const auto& [account_id, change] : state.first_access_changes.items()) {
    for (auto& account : state.accounts) {
      if (!account.is_object() || text_field(account, "id") != account_id) continue;
      if (is_true(account, "premier_acces") &&
          text_field(account, "pin_hash_hex") == text_field(change, "avant_pin_hash_hex")) {
        for (const char* key : {"sel_hex", "pin_hash_hex", "mot_de_passe_hash_hex"}) account[key] = change[key];
        account["premier_acces"] = false;
        kept[account_id] = change;
      }
      break;
    }
  }
  state.first_access_changes = std::move(kept);
}

}  // namespace

void replay_mutation(Json& table, const Json& mutation) {
  const std::string type = text_field(mutation, "type");
  if (type == "upsert") {
    const Json* record = member(mutation, "record");
    if (record == nullptr) return;
    const std::string id = text_field(*record, "id");
    for (auto& existing : table) {
      if (text_field(existing, "id") == id) {
        existing = *record;
        return;
      }
    }
    table.push_back(*record);
  } else if (type == "delete") {
    const std::string id = text_field(mutation, "id");
    auto& items = table.get_ref<Json::array_t&>();
    items.erase(std::remove_if(items.begin(), items.end(), [&](const Json& r) { return text_field(r, "id") == id; }),
                items.end());
  }
}

void note_snapshot_size(CollabState& state, std::string_view snapshot_json) {
  state.snapshot_wire_bytes = text_wire_bytes(snapshot_json);
  state.wire_bytes_since_push = 0;
}

void apply_snapshot(CollabState& state, const Json& snapshot) {
  if (const Json* v = member(snapshot, "app_nom"); v && v->is_string()) state.app_name = v->get<std::string>();
  if (const Json* v = member(snapshot, "app_version"); v && v->is_string()) state.app_version = v->get<std::string>();
  if (const Json* v = member(snapshot, "identifiant_paquet"); v && v->is_string()) {
    state.package_id = v->get<std::string>();
  }
  if (const Json* v = member(snapshot, "structure"); v && v->is_object()) state.structure = *v;

  if (const Json* v = member(snapshot, "comptes"); v && v->is_array()) {
    state.accounts = *v;
    merge_first_access_changes(state);
    revoke_sessions_without_active_account(state);
  }
  if (const Json* v = member(snapshot, "invitations"); v && v->is_array() && !state.invitations_changed_on_server) {
    state.invitations = *v;
  }
  if (const Json* v = member(snapshot, "tables"); v && v->is_object()) {
    Json tables = *v;
    for (const auto& mutation : state.pending_mutations) {
      const std::string table_name = text_field(mutation, "table");
      if (table_name.empty()) continue;
      Json& table = tables[table_name];
      if (table.is_null()) table = Json::array();
      if (table.is_array()) replay_mutation(table, mutation);
    }
    state.tables = std::move(tables);
  }
  if (const Json* v = member(snapshot, "tombstones"); v && v->is_array()) state.tombstones = *v;
  ++state.revision;
}

}  // namespace velkor::collab
