#pragma once
// Finding the address under which other devices of the local network reach this one.
#include <string>
#include <string_view>

namespace velkor::collab {

inline constexpr const char* kLoopbackAddress = "127.0.0.1";

// An IPv4 dotted address that other devices could use (not loopback, not 0.0.0.0, not link-local).
bool is_usable_lan_address(std::string_view dotted);

// The first usable local address towards the probe list, or "127.0.0.1".
std::string find_lan_address();

}  // namespace velkor::collab
