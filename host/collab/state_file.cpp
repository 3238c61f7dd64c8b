#include "collab/state_file.h"

#include <fstream>
#include <set>
#include <sstream>

#include "collab/held_tables.h"
#include "collab/json_fields.h"
#include "collab/secure_random.h"
#include "collab/snapshot.h"
#include "collab/utf8_text.h"
#include "common/name_sanitiser.h"
#include "platform/file_system.h"

namespace velkor::collab {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> state_file_path(const CollabState& state) {
  if (!state.state_file_for) return std::nullopt;
  return state.state_file_for(state.package_id);
}

std::string temporary_suffix() {
  unsigned int value = 0;
  try {
    fill_secure_random(&value, sizeof value);
  } catch (...) {
    value = static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(&value));
  }
  return std::string(kTemporarySuffix) + std::to_string(value);
}

std::string state_file_content(const CollabState& state) {
  return compact_text({
      {"applied_op_uuids", state.applied_op_uuids},
      {"pending_mutations", state.pending_mutations},
      {"revision", state.revision},
      {"sessions", state.sessions},
  });
}

// Temporary files of a write that never finished (the program stopped in the middle).
void remove_stale_temporary_files(const fs::path& file) {
  std::error_code error;
  const std::string prefix = file.filename().string() + std::string(kTemporarySuffix);
  fs::directory_iterator entries(file.parent_path(), error);
  if (error) return;
  for (const auto& entry : entries) {
    if (entry.path().filename().string().starts_with(prefix)) fs::remove(entry.path(), error);
  }
}

// A session read back from the file is kept only when it is not revoked, its expiry is a time in
// range and in the future, and its last activity, when present, is a time in range.
bool restorable_session(const Json& session, std::int64_t now) {
  if (!session.is_object() || is_true(session, "revoquee")) return false;
  const auto expiry = time_ms_field(session, "expire_le_ms");
  if (!expiry || *expiry <= now) return false;
  return !session.contains("derniere_activite_ms") || time_ms_field(session, "derniere_activite_ms").has_value();
}

// A waiting change read back: an object naming its operation and its table, of a known type.
bool restorable_mutation(const Json& mutation) {
  if (!mutation.is_object()) return false;
  const std::string type = text_field(mutation, "type");
  return !text_field(mutation, "op_uuid").empty() && !text_field(mutation, "table").empty() &&
         (type == "upsert" || type == "delete");
}

// Waiting changes of the file that memory does not hold yet (a restart: all of them) join the queue
// and are laid over the tables, as a snapshot would do.
void restore_pending_mutations(CollabState& state, const Json& saved) {
  std::set<std::string> known;
  for (const auto& mutation : state.pending_mutations) known.insert(text_field(mutation, "op_uuid"));
  for (const auto& mutation : saved) {
    if (!restorable_mutation(mutation) || !known.insert(text_field(mutation, "op_uuid")).second) continue;
    // Laid at the current revision: the file is read right after the push of a start, which raised it.
    const std::string table = text_field(mutation, "table");
    if (!state.tables.contains(table)) state.tables[table] = Json::array();
    if (state.tables[table].is_array()) {
      if (text_field(mutation, "type") == "upsert") {
        if (const auto record = mutation.find("record"); record != mutation.end() && record->is_object()) {
          put_held_record(state, table, *record, state.revision);
        }
      } else {
        remove_held_records(state, table, {text_field(mutation, "id")}, state.revision);
      }
    }
    state.pending_bytes += compact_text(mutation).size();
    state.pending_mutations.push_back(mutation);
  }
}

// True once the content is on disk under `path`; a failed write leaves the old file in place.
bool write_content(const fs::path& path, const std::string& content) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  if (error) return false;

  fs::path temporary = path;
  temporary += temporary_suffix();
  try {
    // Complete and on disk before the rename: the file is always either the old or the new content.
    platform::write_file_to_disk(temporary, content);
    platform::replace_file(temporary, path);
  } catch (const std::system_error&) {
    fs::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace

fs::path state_file_under(const fs::path& app_data_folder, std::string_view package_id) {
  return app_data_folder / kStateFolderName / common::sanitise_name(package_id, kDefaultPackageId) / kStateFileName;
}

void load_state_file(CollabState& state) {
  const auto path = state_file_path(state);
  if (!path) return;
  {
    std::lock_guard writing(state.state_file_writer->mutex);  // never removes a write in progress
    remove_stale_temporary_files(*path);
  }
  std::error_code size_error;
  const auto size = fs::file_size(*path, size_error);
  if (size_error || size > kMaxStateFileBytes) return;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  load_state_text(state, text.str());
}

void load_state_text(CollabState& state, std::string_view text) {
  const auto parsed = parse_bounded(text, kMaxStateFileBytes);
  if (!parsed || !parsed->is_object()) return;
  const Json& content = *parsed;

  const std::int64_t now = state.now_ms();
  if (const auto it = content.find("sessions"); it != content.end() && it->is_array()) {
    Json sessions = Json::array();
    for (const auto& session : *it) {
      if (restorable_session(session, now)) sessions.push_back(session);
    }
    state.sessions = std::move(sessions);
  }
  if (const auto it = content.find("applied_op_uuids"); it != content.end() && it->is_array()) {
    Json applied = Json::array();
    for (const auto& op : *it) {
      if (op.is_string()) applied.push_back(op);
    }
    state.applied_op_uuids = std::move(applied);
  }
  if (const auto it = content.find("pending_mutations"); it != content.end() && it->is_array()) {
    restore_pending_mutations(state, *it);
  }
  if (const auto it = content.find("revision"); it != content.end()) {
    const auto revision = non_negative_integer(*it);
    if (revision && *revision <= kMaxSafeInteger && *revision > state.revision) {
      state.revision = *revision;
      forget_changes_before(state, state.revision);  // the revisions noted so far are of another count
    }
  }
}

void note_state_change(CollabState& state) { ++state.state_changes; }

std::optional<StateFileWrite> take_state_file_write(CollabState& state) {
  if (state.state_changes == state.state_file_writer->written_change.load()) return std::nullopt;
  const auto path = state_file_path(state);
  if (!path) return std::nullopt;
  return StateFileWrite{*path, state_file_content(state), state.state_changes, state.state_file_writer};
}

bool write_state_file(const StateFileWrite& write) {
  std::lock_guard writing(write.writer->mutex);
  if (write.change <= write.writer->written_change.load()) return true;  // a later change is already on disk
  if (!write_content(write.path, write.content)) return false;
  write.writer->written_change.store(write.change);
  return true;
}

bool save_state_changes(std::mutex& state_mutex, CollabState& state) {
  std::optional<StateFileWrite> write;
  {
    std::lock_guard lock(state_mutex);
    write = take_state_file_write(state);
  }
  return !write || write_state_file(*write);
}

bool save_state_changes(CollabState& state) {
  const auto write = take_state_file_write(state);
  return !write || write_state_file(*write);
}

void write_state_file(const CollabState& state) {
  const auto path = state_file_path(state);
  if (!path) return;
  std::lock_guard writing(state.state_file_writer->mutex);
  write_content(*path, state_file_content(state));
}

}  // namespace velkor::collab
