#pragma once
// Hands a file path or a web address to the desktop's default application, without waiting.
#include <string>

namespace velkor::platform {

// The target is passed as one argument to the opener program, never through a shell, so no
// character of it can run a command. Throws std::system_error when the opener cannot be started.
void open_with_default_application(const std::string& target);

}  // namespace velkor::platform
