/*
 * Bridge commands that act on the host's shared CollabState through a WifiRuntime. Each command
 * first makes sure a state-file location function is set, then checks its argument, and only after
 * that changes the state under runtime.state_mutex and answers compact JSON text. A rejected
 * argument throws common::CommandError with a French message before any state is touched. Commands
 * that change queues, tokens or accounts leave their locked scope before calling
 * save_state_changes, which is handed the mutex rather than called while it is held. Start, stop
 * and status pass straight through to http_server.
 */
#include "collab/host_commands.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>

#include "collab/change_push.h"
#include "collab/collab_service.h"
#include "collab/http_server.h"
#include "collab/json_fields.h"
#include "collab/snapshot.h"
#include "collab/state_file.h"
#include "common/command_error.h"
#include "common/json_limits.h"
#include "platform/user_folders.h"

namespace velkor::collab {
namespace {

// Yields nullopt when the platform reports no local app-data folder, so the state then has no file
// path for this package.
std::optional<std::filesystem::path> default_state_file(const std::string& package_id) {
  const auto folder = platform::local_app_data_folder();
  if (!folder) return std::nullopt;
  return state_file_under(*folder, package_id);
}

// The state file location is chosen by the first command unless a caller (tests) already set one.
void ensure_state_file_location(WifiRuntime& runtime) {
  // The check and the assignment happen under state_mutex, so two first commands running at once
  // cannot both write the function.
  std::lock_guard lock(runtime.state_mutex);
  if (!runtime.state.state_file_for) runtime.state.state_file_for = default_state_file;
}

}  // namespace

std::string demarrer_serveur_wifi(WifiRuntime& runtime, std::uint16_t port, const std::string& snapshot_json) {
  ensure_state_file_location(runtime);
  return start_server(runtime, port, snapshot_json);
}

void arreter_serveur_wifi(WifiRuntime& runtime) { stop_server(runtime); }

std::string etat_serveur_wifi(WifiRuntime& runtime) { return server_status(runtime); }

std::string maj_snapshot_wifi(WifiRuntime& runtime, const std::string& snapshot_json) {
  ensure_state_file_location(runtime);
  // Input over kMaxBridgeRequestBytes, or input that is not JSON, throws here, whereas
  // start_server silently ignores the same faults in its snapshot.
  const auto reading = common::read_json_limited(snapshot_json, common::kMaxBridgeRequestBytes);
  if (!reading.ok()) throw common::CommandError("Snapshot JSON invalide : " + reading.error);
  const Json& snapshot = reading.value;
  if (!snapshot.is_object()) {
    throw common::CommandError("Snapshot JSON invalide : un objet JSON est attendu.");
  }
  // The snapshot is applied, its size noted and the revision read for the answer all under one
  // lock, so the answer reports the revision this snapshot produced.
  std::lock_guard lock(runtime.state_mutex);
  apply_snapshot(runtime.state, snapshot);
  note_snapshot_size(runtime.state, snapshot_json);
  return compact_text(
      {{"instance", runtime.state.ledger.instance}, {"ok", true}, {"revision", runtime.state.revision}});
}

std::string pousser_changements_wifi(WifiRuntime& runtime, const std::string& changes_json) {
  ensure_state_file_location(runtime);
  const auto reading = common::read_json_limited(changes_json, common::kMaxBridgeRequestBytes);
  if (!reading.ok()) throw common::CommandError("Changements JSON invalides : " + reading.error);
  // The shape of the push is checked before the lock is taken, so a malformed push never holds the
  // state mutex.
  if (const auto refused = change_push_refusal(reading.value)) {
    throw common::CommandError("Changements JSON invalides : " + *refused);
  }
  std::lock_guard lock(runtime.state_mutex);
  CollabState& state = runtime.state;
  // A full_required result answers without a revision, telling the main device to send the whole
  // snapshot instead.
  if (apply_change_push(state, reading.value) == ChangePushResult::full_required) {
    return compact_text({{"complet_requis", true}, {"instance", state.ledger.instance}, {"ok", false}});
  }
  return compact_text({{"instance", state.ledger.instance}, {"ok", true}, {"revision", state.revision}});
}

std::string tirer_mutations_wifi(WifiRuntime& runtime, PullMode mode) {
  ensure_state_file_location(runtime);
  std::string pull;
  {
    std::lock_guard lock(runtime.state_mutex);
    // The pull text is built inside its own scope so the lock is released before saving.
    pull = compact_text(pull_mutations(runtime.state, mode));
  }
  // Best effort: changes removed here but still in the file are offered again after a restart, and
  // the main device stores an operation once.
  save_state_changes(runtime.state_mutex, runtime.state);
  return pull;
}

std::string accuser_mutations_wifi(WifiRuntime& runtime, const Json& op_uuids) {
  // This is checked before ensure_state_file_location, so a refused argument changes nothing. For
  // example, ["a", 1] is refused, while an empty array passes all_of and acknowledges nothing.
  if (!op_uuids.is_array() ||
      !std::all_of(op_uuids.begin(), op_uuids.end(), [](const Json& op) { return op.is_string(); })) {
    throw common::CommandError("Argument « opUuids » invalide : liste de textes attendue.");
  }
  ensure_state_file_location(runtime);
  std::size_t left = 0;
  {
    std::lock_guard lock(runtime.state_mutex);
    // left is the number of mutations still queued after these are removed, answered as
    // "restantes".
    left = acknowledge_mutations(runtime.state, op_uuids);
  }
  save_state_changes(runtime.state_mutex, runtime.state);
  return compact_text({{"ok", true}, {"restantes", left}});
}

void revoquer_session_wifi(WifiRuntime& runtime, const std::string& token) {
  ensure_state_file_location(runtime);
  {
    std::lock_guard lock(runtime.state_mutex);
    revoke_token(runtime.state, token);
  }
  save_state_changes(runtime.state_mutex, runtime.state);
}

}  // namespace velkor::collab

namespace velkor::collab {

std::string desactiver_compte_wifi(WifiRuntime& runtime, const std::string& account_id) {
  ensure_state_file_location(runtime);
  bool found = false;
  {
    std::lock_guard lock(runtime.state_mutex);
    // found is false when no account matched, yet the answer still says ok and the state is still
    // saved.
    found = deactivate_account(runtime.state, account_id);
  }
  save_state_changes(runtime.state_mutex, runtime.state);
  return compact_text({{"ok", true}, {"compte_trouve", found}});
}

}  // namespace velkor::collab
