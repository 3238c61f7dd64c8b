/*
 * Applies data pushed by the main device to the shared state. apply_snapshot picks the next
 * revision first and hands the common parts to apply_pushed_parts, which stamps the ledger with
 * that revision for changed structure, accounts and tombstones. It then rebuilds the held tables
 * with pending mutations laid over the pushed ones, and only then stores the revision. Pushed
 * accounts also get the first-access changes made here replayed onto them, and sessions left
 * without an active account are revoked.
 */
#include "collab/snapshot.h"

#include <algorithm>
#include <map>

#include "collab/accounts.h"
#include "collab/held_tables.h"
#include "collab/json_fields.h"
#include "collab/record_rules.h"

namespace velkor::collab {
namespace {

// Null for a non-object or a missing key, so callers test a single pointer.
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
    // Sessions that are not objects are left alone.
    if (!has_active_account && session.is_object()) session["revoquee"] = true;
  }
}

// The main device's accounts are the truth; a collaborator's first-access secrets set here since
// are laid over the account they were set on, as long as the pushed account still has the secrets
// it had before (the main device has neither taken them nor reset the account since).
void merge_first_access_changes(CollabState& state) {
  // Only changes applied in this pass are kept; a change whose account is gone or whose pin hash
  // has moved is dropped for good.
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
      // Only the first account with that id is considered.
      break;
    }
  }
  state.first_access_changes = std::move(kept);
}

}  // namespace

void note_snapshot_size(CollabState& state, std::string_view snapshot_json) {
  state.snapshot_wire_bytes = text_wire_bytes(snapshot_json);
  // Restarts the byte count kept since the last push.
  state.wire_bytes_since_push = 0;
}

bool apply_pushed_parts(CollabState& state, const Json& pushed, std::uint64_t revision) {
  bool changed = false;
  const auto replace_text = [&](const char* key, std::string& field) {
    if (const Json* v = member(pushed, key); v && v->is_string() && v->get_ref<const std::string&>() != field) {
      field = v->get<std::string>();
      changed = true;
    }
  };
  replace_text("app_nom", state.app_name);
  replace_text("app_version", state.app_version);
  replace_text("identifiant_paquet", state.package_id);
  if (const Json* v = member(pushed, "structure"); v && v->is_object() && *v != state.structure) {
    state.structure = *v;
    state.ledger.structure_changed_at = revision;
    changed = true;
  }
  if (const Json* v = member(pushed, "comptes"); v && v->is_array()) {
    // Secret-free copies keyed by id, keeping the first on duplicates, so a change of secrets
    // alone stamps no account.
    std::map<std::string, Json> seen_before;
    for (const auto& account : state.accounts) {
      const std::string id = text_field(account, "id");
      if (!id.empty()) seen_before.try_emplace(id, without_secrets(account));
    }
    const Json before = std::move(state.accounts);
    state.accounts = *v;
    merge_first_access_changes(state);
    revoke_sessions_without_active_account(state);
    for (const auto& account : state.accounts) {
      const std::string id = text_field(account, "id");
      if (id.empty()) continue;
      const auto old = seen_before.find(id);
      // New ids and accounts whose secret-free content changed are stamped, while removed accounts
      // keep their old stamp.
      if (old == seen_before.end() || old->second != without_secrets(account)) {
        state.ledger.account_changed_at[id] = revision;
      }
    }
    // This comparison includes secrets, so a change of secrets alone still counts as a change.
    changed = changed || before != state.accounts;
  }
  if (const Json* v = member(pushed, "invitations");
      v && v->is_array() && !state.invitations_changed_on_server && *v != state.invitations) {
    state.invitations = *v;
    changed = true;
  }
  if (const Json* v = member(pushed, "tombstones"); v && v->is_array() && *v != state.tombstones) {
    state.tombstones = *v;
    state.ledger.tombstones_changed_at = revision;
    changed = true;
  }
  return changed;
}

void apply_snapshot(CollabState& state, const Json& snapshot) {
  const std::uint64_t revision = state.revision + 1;
  // Its answer is ignored, so a whole snapshot raises the revision even when nothing differs.
  apply_pushed_parts(state, snapshot, revision);
  if (const Json* v = member(snapshot, "tables"); v && v->is_object()) {
    Json tables = *v;
    // Pending mutations go over a copy of the pushed tables, so changes still pending stay visible
    // after the push.
    lay_pending_changes(tables, state.pending_mutations);
    replace_held_tables(state, std::move(tables), revision);
  }
  state.revision = revision;
}

}  // namespace velkor::collab
