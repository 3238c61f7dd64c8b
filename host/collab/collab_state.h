#pragma once
// Collaboration state kept by the host (filled in by the collaboration service).
#include <cstdint>
#include <string>

namespace velkor::collab {

struct CollabState {
  std::string app_name = "VELKOR";
  std::string app_version = "1.2.0";
  std::string package_id = "com.velkor.app";
  std::string address = "127.0.0.1";
  std::uint16_t port = 47820;
  std::uint64_t revision = 1;
};

}  // namespace velkor::collab
