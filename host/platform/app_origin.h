#pragma once
// The origin the web view gives the interface. Browser storage (IndexedDB, localStorage) is kept
// per origin: it must never change between versions, or every user's data is silently left behind.
#include <string_view>

namespace velkor::platform {

inline constexpr std::string_view kScheme = "velkor";
inline constexpr std::string_view kHost = "app";
inline constexpr std::string_view kOriginPrefix = "velkor://app/";  // every page of the application
inline constexpr std::string_view kStartUrl = "velkor://app/";

// Sent with every page. connect-src: the application itself and the loopback HTTP origins of the
// local-network server.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:; img-src 'self' data: blob:; "
    "font-src 'self' data:; connect-src 'self' velkor://app http://127.0.0.1:* http://localhost:*";

}  // namespace velkor::platform
