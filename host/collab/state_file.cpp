#include "collab/state_file.h"

#include <fstream>
#include <sstream>

#include "collab/json_fields.h"
#include "common/name_sanitiser.h"
#include "collab/secure_random.h"
#include "collab/utf8_text.h"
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

void write_content(const fs::path& path, const std::string& content) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  if (error) return;

  fs::path temporary = path;
  temporary += temporary_suffix();
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // The file holds live session tokens: only the user who runs the program may read it.
    fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
    out << content;
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temporary, error);
      return;
    }
  }
  try {
    platform::replace_file(temporary, path);
  } catch (const std::system_error&) {
    fs::remove(temporary, error);
  }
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
  if (const auto it = content.find("revision"); it != content.end()) {
    const auto revision = non_negative_integer(*it);
    if (revision && *revision <= kMaxSafeInteger) state.revision = std::max(state.revision, *revision);
  }
}

void note_state_change(CollabState& state) { ++state.state_changes; }

std::optional<StateFileWrite> take_state_file_write(CollabState& state) {
  if (state.state_changes == state.state_changes_taken) return std::nullopt;
  state.state_changes_taken = state.state_changes;
  const auto path = state_file_path(state);
  if (!path) return std::nullopt;
  return StateFileWrite{*path, state_file_content(state), state.state_changes, state.state_file_writer};
}

void write_state_file(const StateFileWrite& write) {
  std::lock_guard writing(write.writer->mutex);
  if (write.change <= write.writer->written_change) return;  // a later change is already on disk
  write_content(write.path, write.content);
  write.writer->written_change = write.change;
}

void save_state_changes(std::mutex& state_mutex, CollabState& state) {
  std::optional<StateFileWrite> write;
  {
    std::lock_guard lock(state_mutex);
    write = take_state_file_write(state);
  }
  if (write) write_state_file(*write);
}

void save_state_changes(CollabState& state) {
  if (auto write = take_state_file_write(state)) write_state_file(*write);
}

void write_state_file(const CollabState& state) {
  const auto path = state_file_path(state);
  if (!path) return;
  std::lock_guard writing(state.state_file_writer->mutex);
  write_content(*path, state_file_content(state));
}

}  // namespace velkor::collab
