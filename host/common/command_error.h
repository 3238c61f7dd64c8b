#pragma once
// A command's refusal or failure: its what() is the French text shown to the user.
#include <stdexcept>
#include <string>

namespace velkor::common {

struct CommandError : std::runtime_error {
  explicit CommandError(const std::string& french_text) : std::runtime_error(french_text) {}
};

}  // namespace velkor::common
