#pragma once
// UTF-8 helpers for texts that come from the network.
#include <cstddef>
#include <string>
#include <string_view>

namespace velkor::collab {

// The bytes read as UTF-8, every invalid sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

// Unicode lower-casing of a UTF-8 text (Latin, Greek and Cyrillic letters; others unchanged).
std::string unicode_lower(std::string_view text);

// The first `max_characters` code points of a valid UTF-8 text.
std::string first_characters(std::string_view text, std::size_t max_characters);

// White space removed at both ends (ASCII white space).
std::string trim(std::string_view text);

}  // namespace velkor::collab
