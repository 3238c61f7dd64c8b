/*
 * Decides by prefix whether an address belongs to the application's origin, and which addresses a
 * frame may load.
 */
#include "platform/navigation_rules.h"

#include <string>

#include "platform/app_origin.h"

namespace velkor::platform {

bool is_application_page(std::string_view uri) { return uri.starts_with(kOriginPrefix); }

bool may_navigate_to(std::string_view uri) {
  // Built once, on the first call.
  static const std::string kBlobPrefix = "blob:" + std::string(kOriginPrefix);
  return is_application_page(uri) || uri == "about:blank" || uri == "about:srcdoc" || uri.starts_with(kBlobPrefix);
}

}  // namespace velkor::platform
