#include "platform/system_error_text.h"

#include "platform/windows/wide_text.h"

namespace velkor::platform {

// Win32 codes get the system's own (localised) text; errno-style codes are plain ASCII already.
std::string error_text(const std::error_code& error) {
  if (error.category() == std::system_category()) return windows::system_message(static_cast<DWORD>(error.value()));
  return error.message();
}

}  // namespace velkor::platform
