#pragma once
// Typed reading of a command's JSON arguments; a missing or mistyped one is a French error naming it.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace velkor::commands {

std::string text_argument(const nlohmann::json& args, const char* name);
bool boolean_argument(const nlohmann::json& args, const char* name);
// A boolean that older callers leave out: absent (or null) means `absent_value`.
bool optional_boolean_argument(const nlohmann::json& args, const char* name, bool absent_value);
// A JSON array (its elements are checked by the command).
nlohmann::json list_argument(const nlohmann::json& args, const char* name);
// Unsigned 16-bit number (0 to 65535).
std::uint16_t port_argument(const nlohmann::json& args, const char* name);

}  // namespace velkor::commands
