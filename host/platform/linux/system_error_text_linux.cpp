/*
 * On Linux the standard library's own error message is used unchanged.
 */
#include "platform/system_error_text.h"

namespace velkor::platform {

std::string error_text(const std::error_code& error) { return error.message(); }

}  // namespace velkor::platform
