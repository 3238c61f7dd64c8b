#pragma once
// The file that lets sessions, applied operations, the changes waiting for the main device and the
// revision survive a restart. An accepted change and its operation identifier reach it in the same
// write, so no crash can leave one without the other.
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
// Larger means damaged: not read. Room for the waiting changes' cap (collab_service.h) and the rest.
inline constexpr std::size_t kMaxStateFileBytes = 40 * 1024 * 1024;
inline constexpr std::string_view kTemporarySuffix = ".tmp-";

// <local application data>/VELKOR/<sanitised package identifier>/wifi_state.json
std::filesystem::path state_file_under(const std::filesystem::path& app_data_folder, std::string_view package_id);

// A missing, unreadable, oversized or damaged file changes nothing. Numbers out of range are
// ignored; temporary files left by an interrupted write are removed. Waiting changes read back join
// those in memory (one per `op_uuid`) and are laid again over the tables.
void load_state_file(CollabState& state);

// The reading part of load_state_file, on the file's content.
void load_state_text(CollabState& state, std::string_view text);

// Records that sessions, applied operations, waiting changes or the revision changed: the next save
// writes the file.
void note_state_change(CollabState& state);

// What one write puts in the file, taken under the state lock.
struct StateFileWrite {
  std::filesystem::path path;
  std::string content;
  std::uint64_t change = 0;
  std::shared_ptr<StateFileWriter> writer;
};

// Under the state lock: the content to write when the file does not yet hold the latest change
// (including a change whose write failed earlier: it is tried again).
std::optional<StateFileWrite> take_state_file_write(CollabState& state);

// Without the state lock: atomic (temporary file in the same folder, flushed to disk, then renamed
// over the old one, the folder synced); skipped when a later change was already written. Answers
// whether the file on disk now holds this change (or a later one).
bool write_state_file(const StateFileWrite& write);

// Takes the change under `state_mutex` and writes it after releasing the lock. Answers false only
// when a write was needed and failed.
bool save_state_changes(std::mutex& state_mutex, CollabState& state);

// Both steps for a state used by one thread only (tests, tools).
bool save_state_changes(CollabState& state);

// Writes the current content whatever changed.
void write_state_file(const CollabState& state);

}  // namespace velkor::collab
