#pragma once
// The few socket operations the server needs, behind one interface so that each platform has
// one file (socket_posix.cpp here).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velkor::collab::net {

class Socket {
 public:
  using Handle = std::intptr_t;
  static constexpr Handle kInvalid = -1;

  Socket() = default;
  explicit Socket(Handle handle) : handle_(handle) {}
  Socket(Socket&& other) noexcept : handle_(other.release()) {}
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { close(); }

  bool valid() const { return handle_ != kInvalid; }
  Handle handle() const { return handle_; }
  Handle release() {
    const Handle h = handle_;
    handle_ = kInvalid;
    return h;
  }
  void close();

 private:
  Handle handle_ = kInvalid;
};

// Text of the last socket error of this thread.
std::string last_error_text();

// TCP listener on 0.0.0.0:port (port 0: chosen by the system). Invalid socket + error on failure.
Socket open_tcp_listener(std::uint16_t port, std::string& error);

std::optional<std::uint16_t> bound_port(const Socket& socket, std::string& error);

bool set_non_blocking(const Socket& socket, bool non_blocking, std::string& error);

enum class AcceptStatus { connection, nothing_waiting, failed };
AcceptStatus accept_connection(const Socket& listener, Socket& connection);

// Read and write time-outs of a blocking connection.
bool set_io_timeouts(const Socket& socket, std::chrono::milliseconds timeout);

// > 0 bytes read, 0 peer closed, < 0 failure or time-out.
long receive_some(const Socket& socket, char* buffer, std::size_t capacity);

// Writes everything it can; failures are ignored by the callers.
bool send_all(const Socket& socket, std::string_view bytes);

// The local IPv4 address a UDP socket bound to 0.0.0.0:0 gets when "connected" to the target
// (selects the outgoing interface; nothing is sent).
std::optional<std::string> local_address_towards(const std::string& ip, std::uint16_t port);

// TCP client connection to 127.0.0.1:port (tests and the load tool).
Socket connect_loopback(std::uint16_t port, std::string& error);

}  // namespace velkor::collab::net
