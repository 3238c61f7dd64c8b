#pragma once
// Where the program writes on this machine. One implementation per platform (linux/ for now).
#include <filesystem>
#include <optional>

namespace velkor::platform {

// Folder that receives saved documents, before the application's sub-folder is added.
// Windows: %USERPROFILE%\Documents, else %LOCALAPPDATA%, else the working directory.
// Linux: $USERPROFILE/Documents when USERPROFILE is set, else the user's XDG documents folder
// (usually ~/Documents), else $LOCALAPPDATA, else the working directory.
// Throws std::filesystem::filesystem_error when even the working directory is unavailable.
std::filesystem::path documents_base_folder();

// Folder of per-user application data that is not roamed.
// Windows: %LOCALAPPDATA%. Linux: $LOCALAPPDATA when set, else $XDG_DATA_HOME, else ~/.local/share.
// Empty when none of them can be determined.
std::optional<std::filesystem::path> local_app_data_folder();

}  // namespace velkor::platform
