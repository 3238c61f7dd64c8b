#pragma once
// Collaboration state kept by the host: the main device's pushed data, the collaborators'
// sessions and the queue of their accepted changes. Always used under WifiRuntime::state_mutex.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "collab/change_ledger.h"

namespace velkor::collab {

using Json = nlohmann::json;

// Milliseconds since the Unix epoch; replaced by tests that need to move time.
using Clock = std::function<std::int64_t()>;

// Where the state file lives for a package identifier; nullopt means "nothing saved or loaded".
using StateFileLocator = std::function<std::optional<std::filesystem::path>(const std::string& package_id)>;

inline std::int64_t system_now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Failed attempts under one key (throttling of PIN, password and invitation code guessing).
struct LoginFailures {
  int consecutive = 0;
  std::int64_t blocked_until_ms = 0;
};

// The shared part of the snapshot answer, serialised once per revision (every change of
// structure, tables or tombstones raises the revision).
struct SnapshotAnswerCache {
  std::uint64_t revision = 0;
  std::string text;
};

// Serialises writes of the state file, which happen after the state lock is released; a write
// never replaces the content of a later change.
struct StateFileWriter {
  std::mutex mutex;
  std::atomic<std::uint64_t> written_change{0};  // the latest change the file on disk holds
};

struct CollabState {
  std::string app_name = "VELKOR";
  std::string app_version = "1.2.0";
  std::string package_id = "com.velkor.app";
  Json structure = Json::object();
  Json accounts = Json::array();
  Json invitations = Json::array();
  Json tables = Json::object();
  Json tombstones = Json::array();
  Json sessions = Json::array();
  // The client address each session was opened from (memory only; sessions restored from the
  // state file have none): one session per account and device.
  std::map<std::string, std::string> session_addresses;
  Json pending_mutations = Json::array();
  Json applied_op_uuids = Json::array();
  std::string address = "127.0.0.1";
  std::uint16_t port = 47820;
  std::uint64_t revision = 1;
  bool accounts_changed_on_server = false;
  // First-access secrets set on the server, by account id, with the PIN digest the account had
  // before: {"avant_pin_hash_hex", "sel_hex", "pin_hash_hex", "mot_de_passe_hash_hex"}. Merged
  // into the accounts the main device pushes until a push shows that it has them.
  Json first_access_changes = Json::object();
  bool invitations_changed_on_server = false;

  // Keyed by the trimmed, lower-cased identifier and the client address: failures from one
  // device never lock the account on another.
  std::map<std::string, LoginFailures> login_failures;
  // Failed invitation codes per client address.
  std::map<std::string, LoginFailures> redeem_failures;
  // Failed logins per client address, whatever the identifier (checked before a body is read).
  std::map<std::string, LoginFailures> login_address_failures;

  // Mutations waiting for the main device's pull, and the bytes they hold (capped).
  std::size_t pending_bytes = 0;

  // Size of the last snapshot pushed, as it travels in the bridge request, and of the records
  // accepted since: what the next push will carry (records are refused past the bridge's limit).
  std::size_t snapshot_wire_bytes = 0;
  std::size_t wire_bytes_since_push = 0;

  // Raised by every change that belongs in the state file; the file is written until it holds it.
  std::uint64_t state_changes = 0;
  std::shared_ptr<StateFileWriter> state_file_writer = std::make_shared<StateFileWriter>();

  SnapshotAnswerCache snapshot_cache;

  // What changed at which revision, for the phones' deltas (change through held_tables.h).
  ChangeLedger ledger;

  Clock now_ms = system_now_ms;
  StateFileLocator state_file_for;  // empty until a host command installs the default location
};

}  // namespace velkor::collab
