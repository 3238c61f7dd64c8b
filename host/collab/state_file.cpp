#include "collab/state_file.h"

#include <fstream>
#include <sstream>

#include "collab/json_fields.h"
#include "commands/name_sanitiser.h"
#include "collab/secure_random.h"
#include "collab/utf8_text.h"
#include "platform/file_system.h"

namespace velkor::collab {
namespace {

std::optional<std::filesystem::path> state_file_path(const CollabState& state) {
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
  return ".tmp-" + std::to_string(value);
}

}  // namespace

std::filesystem::path state_file_under(const std::filesystem::path& app_data_folder, std::string_view package_id) {
  return app_data_folder / kStateFolderName / commands::sanitise_name(package_id, kDefaultPackageId) / kStateFileName;
}

void load_state_file(CollabState& state) {
  const auto path = state_file_path(state);
  if (!path) return;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  const Json content = Json::parse(text.str(), nullptr, false);
  if (content.is_discarded() || !content.is_object()) return;

  const std::int64_t now = state.now_ms();
  if (const auto it = content.find("sessions"); it != content.end() && it->is_array()) {
    Json sessions = Json::array();
    for (const auto& session : *it) {
      if (!session.is_object() || is_true(session, "revoquee")) continue;
      const auto expiry = non_negative_integer_field(session, "expire_le_ms");
      if (expiry && static_cast<std::int64_t>(*expiry) > now) sessions.push_back(session);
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
    if (const auto revision = non_negative_integer(*it)) state.revision = std::max(state.revision, *revision);
  }
}

void write_state_file(const CollabState& state) {
  const auto path = state_file_path(state);
  if (!path) return;
  const Json content = {
      {"applied_op_uuids", state.applied_op_uuids},
      {"revision", state.revision},
      {"sessions", state.sessions},
  };
  std::error_code error;
  std::filesystem::create_directories(path->parent_path(), error);
  if (error) return;

  std::filesystem::path temporary = *path;
  temporary += temporary_suffix();
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // The file holds live session tokens: only the user who runs the program may read it.
    std::filesystem::permissions(temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, error);
    out << compact_text(content);
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(temporary, error);
      return;
    }
  }
  try {
    platform::replace_file(temporary, *path);
  } catch (const std::system_error&) {
    std::filesystem::remove(temporary, error);
  }
}

}  // namespace velkor::collab
