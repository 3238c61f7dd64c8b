#pragma once
// File-system rules that differ between platforms. One implementation per platform.
#include <filesystem>
#include <string>
#include <string_view>

namespace velkor::platform {

// Moves a complete temporary file over `target` in one step, replacing an existing file, and
// returns once the move is on disk. Throws std::system_error (the system's own code) on failure.
void replace_file(const std::filesystem::path& temporary, const std::filesystem::path& target);

// A name already limited to ASCII letters, digits, space, "_", "-" and ".", adapted to what this
// platform's file system stores unchanged. Windows drops trailing dots and spaces and reserves
// device names (CON, NUL, COM1...), whatever their extension; Linux keeps every such name.
std::string adapt_name_to_file_system(std::string_view name);

}  // namespace velkor::platform
