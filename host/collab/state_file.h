#pragma once
// The small file that lets sessions, applied operations and the revision survive a restart.
#include <filesystem>
#include <string>
#include <string_view>

#include "collab/collab_state.h"

namespace velkor::collab {

inline constexpr const char* kStateFileName = "wifi_state.json";
inline constexpr const char* kStateFolderName = "VELKOR";
inline constexpr const char* kDefaultPackageId = "com.velkor.app";


// <local application data>/VELKOR/<sanitised package identifier>/wifi_state.json
std::filesystem::path state_file_under(const std::filesystem::path& app_data_folder, std::string_view package_id);

// Best effort: a missing or unreadable file changes nothing.
void load_state_file(CollabState& state);

// Best effort, atomic: written to a temporary file in the same folder, then renamed over the old one.
void write_state_file(const CollabState& state);

}  // namespace velkor::collab
