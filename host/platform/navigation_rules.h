#pragma once
// Which addresses the web view may show, and which pages may call the host.
#include <string_view>

namespace velkor::platform {

// A page of the application itself (its own origin).
bool is_application_page(std::string_view uri);

// Addresses a frame of the web view may load: the application's pages, and the empty or blob
// documents those pages create themselves. Everything else (external sites included) is refused;
// external addresses go through `ouvrir_url_externe`.
bool may_navigate_to(std::string_view uri);

}  // namespace velkor::platform
