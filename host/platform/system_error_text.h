#pragma once
// The system's own text for an error, in UTF-8 (Windows writes its messages in the user's
// language and code page; JSON answers need UTF-8).
#include <string>
#include <system_error>

namespace velkor::platform {

std::string error_text(const std::error_code& error);

}  // namespace velkor::platform
