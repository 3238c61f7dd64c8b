#pragma once
// Base64 content sent by the interface (file contents).
#include <string>
#include <string_view>

namespace velkor::commands {

inline constexpr std::string_view kInvalidBase64 = "Caractère base64 invalide";

// Standard alphabet. ASCII white space is ignored, decoding stops at the first "=", bits that do
// not fill a byte are dropped; any other character throws common::CommandError(kInvalidBase64).
std::string decode_base64(std::string_view text);

}  // namespace velkor::commands
