#pragma once
// The small file that lets sessions, applied operations and the revision survive a restart.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "collab/collab_state.h"

namespace velkor::collab {

inline constexpr const char* kStateFileName = "wifi_state.json";
inline constexpr const char* kStateFolderName = "VELKOR";
inline constexpr const char* kDefaultPackageId = "com.velkor.app";
inline constexpr std::size_t kMaxStateFileBytes = 16 * 1024 * 1024;  // larger means damaged: not read
inline constexpr std::string_view kTemporarySuffix = ".tmp-";

// <local application data>/VELKOR/<sanitised package identifier>/wifi_state.json
std::filesystem::path state_file_under(const std::filesystem::path& app_data_folder, std::string_view package_id);

// Best effort: a missing, unreadable, oversized or damaged file changes nothing. Numbers out of
// range are ignored; temporary files left by an interrupted write are removed.
void load_state_file(CollabState& state);

// The reading part of load_state_file, on the file's content.
void load_state_text(CollabState& state, std::string_view text);

// Records that sessions, applied operations or the revision changed: the next save writes the file.
void note_state_change(CollabState& state);

// What one write puts in the file, taken under the state lock.
struct StateFileWrite {
  std::filesystem::path path;
  std::string content;
  std::uint64_t change = 0;
  std::shared_ptr<StateFileWriter> writer;
};

// Under the state lock: the content to write when something changed since the last call.
std::optional<StateFileWrite> take_state_file_write(CollabState& state);

// Without the state lock: best effort, atomic (temporary file in the same folder, then renamed over
// the old one); skipped when a later change was already written.
void write_state_file(const StateFileWrite& write);

// Takes the change under `state_mutex` and writes it after releasing the lock.
void save_state_changes(std::mutex& state_mutex, CollabState& state);

// Both steps for a state used by one thread only (tests, tools).
void save_state_changes(CollabState& state);

// Writes the current content whatever changed.
void write_state_file(const CollabState& state);

}  // namespace velkor::collab
