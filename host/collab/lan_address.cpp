#include "collab/lan_address.h"

#include <cstdint>

#include "collab/socket_layer.h"

namespace velkor::collab {
namespace {

struct Probe {
  const char* ip;
  std::uint16_t port;
};

// Usual gateways of home and phone-hotspot networks first, then a public address as a last resort.
constexpr Probe kProbes[] = {
    {"192.168.1.1", 80}, {"192.168.0.1", 80}, {"192.168.137.1", 80}, {"192.168.43.1", 80},
    {"10.0.0.1", 80},    {"172.16.0.1", 80},  {"8.8.8.8", 80},
};

}  // namespace

bool is_usable_lan_address(std::string_view dotted) {
  if (dotted.empty() || dotted == "0.0.0.0") return false;
  if (dotted.starts_with("127.") || dotted.starts_with("169.254.")) return false;
  return dotted.find(':') == std::string_view::npos;
}

std::string find_lan_address() {
  for (const auto& probe : kProbes) {
    const auto address = net::local_address_towards(probe.ip, probe.port);
    if (address && is_usable_lan_address(*address)) return *address;
  }
  return kLoopbackAddress;
}

}  // namespace velkor::collab
