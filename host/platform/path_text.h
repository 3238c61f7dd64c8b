#pragma once
// Paths as the UTF-8 text the interface and the JSON answers speak. On Windows a path is wide
// (UTF-16) and path::string() would use the ANSI code page, which cannot hold every name.
#include <filesystem>
#include <string>
#include <string_view>

namespace velkor::platform {

inline std::string utf8_text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace velkor::platform
