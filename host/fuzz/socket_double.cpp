// The network under the fuzz targets: no port can be opened and no address is found, so a
// command that starts the LAN server reads its arguments and snapshot as it always does, then
// fails with its French text instead of listening on the machine. Linked in place of
// collab/socket_posix.cpp; every operation of collab/socket_layer.h is here, and none has a
// socket to act on.
#include "collab/socket_layer.h"

namespace velkor::collab::net {
namespace {

constexpr const char* kNoNetwork = "aucun réseau sur la machine de fuzzing";

}  // namespace

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) handle_ = other.release();
  return *this;
}

void Socket::close() { handle_ = kInvalid; }

std::string last_error_text() { return kNoNetwork; }

Socket open_tcp_listener(std::uint16_t, std::string& error) {
  error = kNoNetwork;
  return Socket();
}

std::optional<std::uint16_t> bound_port(const Socket&, std::string& error) {
  error = kNoNetwork;
  return std::nullopt;
}

bool set_non_blocking(const Socket&, bool, std::string& error) {
  error = kNoNetwork;
  return false;
}

bool wait_readable(const Socket&, std::chrono::milliseconds) { return false; }

AcceptStatus accept_connection(const Socket&, Socket&, std::string*) { return AcceptStatus::failed; }

std::string local_address(const Socket&) { return {}; }

bool set_io_timeouts(const Socket&, std::chrono::milliseconds) { return false; }
bool set_receive_timeout(const Socket&, std::chrono::milliseconds) { return false; }
bool set_send_timeout(const Socket&, std::chrono::milliseconds) { return false; }

long receive_some(const Socket&, char*, std::size_t) { return -1; }
long receive_waiting(const Socket&, char*, std::size_t) { return -1; }
long receive_nonblocking(const Socket&, char*, std::size_t) { return -1; }
long send_nonblocking(const Socket&, std::string_view) { return -1; }

bool poll_sockets(std::vector<PollEntry>&, std::chrono::milliseconds) { return false; }

bool send_now(const Socket&, std::string_view) { return false; }
void shutdown_sending(const Socket&) {}
long send_some(const Socket&, std::string_view) { return -1; }
bool send_all(const Socket&, std::string_view) { return false; }

std::optional<std::string> local_address_towards(const std::string&, std::uint16_t) { return std::nullopt; }

Socket connect_loopback(std::uint16_t, std::string& error, const char*) {
  error = kNoNetwork;
  return Socket();
}

}  // namespace velkor::collab::net
