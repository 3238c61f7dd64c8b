#pragma once
// File-system rules that differ between platforms. One implementation per platform.
#include <filesystem>
#include <string>
#include <string_view>

namespace velkor::platform {

// Creates (or empties) `file`, writes `bytes` and returns once they are on disk, so that a crash
// after the call cannot leave the file shorter. Where the platform has permission bits, only the
// current user may read or write it. Throws std::system_error (the system's own code) on failure.
void write_file_to_disk(const std::filesystem::path& file, std::string_view bytes);

// Moves a complete temporary file over `target` in one step, replacing an existing file, and
// returns once the move is on disk. Throws std::system_error (the system's own code) on failure.
void replace_file(const std::filesystem::path& temporary, const std::filesystem::path& target);

// A name already limited to ASCII letters, digits, space, "_", "-" and ".", adapted to what this
// platform's file system stores unchanged. Windows drops trailing dots and spaces and reserves
// device names (CON, NUL, COM1...), whatever their extension; Linux keeps every such name.
std::string adapt_name_to_file_system(std::string_view name);

}  // namespace velkor::platform
