#pragma once
// File and folder names coming from the interface, made safe to join to a folder.
#include <string>
#include <string_view>

namespace velkor::common {

inline constexpr std::string_view kDefaultFolderName = "VELKOR";
inline constexpr std::string_view kDefaultFileName = "document-velkor.pdf";

// Every character other than an ASCII letter, digit, space, "_", "-" or "." becomes one "_"
// (a multi-byte UTF-8 character counts once); white space is trimmed, then every leading and
// trailing "."; the platform's own rules follow (Windows: no trailing dot or space, no device name
// such as "CON" or "nul.txt"); an empty result, or one still holding "..", gives `default_name`.
std::string sanitise_name(std::string_view text, std::string_view default_name);

}  // namespace velkor::common
