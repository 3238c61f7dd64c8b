#pragma once
// The few socket operations the server needs, behind one interface so that each platform has
// one file (socket_posix.cpp here).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Waits up to `timeout` for the socket to have something to read (a listener: a connection).
bool wait_readable(const Socket& socket, std::chrono::milliseconds timeout);

enum class AcceptStatus { connection, nothing_waiting, failed };
// The accepted connection is in blocking mode; `peer_address` (when given) receives the client's
// IPv4 address in dotted decimal.
AcceptStatus accept_connection(const Socket& listener, Socket& connection, std::string* peer_address = nullptr);

// The IPv4 address, in dotted decimal, that the client connected to on this machine (the
// address it knows the server by); empty when unknown.
std::string local_address(const Socket& connection);

// Read and write time-outs of a blocking connection.
bool set_io_timeouts(const Socket& socket, std::chrono::milliseconds timeout);
bool set_receive_timeout(const Socket& socket, std::chrono::milliseconds timeout);
bool set_send_timeout(const Socket& socket, std::chrono::milliseconds timeout);

// > 0 bytes read, 0 peer closed, < 0 failure or time-out.
long receive_some(const Socket& socket, char* buffer, std::size_t capacity);

// Without waiting: > 0 bytes read, 0 peer closed, kNothingYet when nothing is there, other < 0 failure.
inline constexpr long kNothingYet = -2;
long receive_waiting(const Socket& socket, char* buffer, std::size_t capacity);

// On a socket already in non-blocking mode (the server's event loop): > 0 bytes read or sent,
// 0 peer closed (reading), kNothingYet when it would wait, other < 0 failure.
long receive_nonblocking(const Socket& socket, char* buffer, std::size_t capacity);
long send_nonblocking(const Socket& socket, std::string_view bytes);

// One wait over many sockets (poll on POSIX, WSAPoll on Windows): sets `readable` / `writable` /
// `closed` of each entry. False on failure; true with nothing set when the time-out passed.
struct PollEntry {
  Socket::Handle handle = Socket::kInvalid;
  bool want_read = false;
  bool want_write = false;
  bool readable = false;
  bool writable = false;
  bool closed = false;  // error or hang-up: reading or writing tells which
};
bool poll_sockets(std::vector<PollEntry>& entries, std::chrono::milliseconds timeout);

// Sends what fits now without waiting; false on failure.
bool send_now(const Socket& socket, std::string_view bytes);

// Tells the peer that nothing more will be sent (FIN), keeping the socket readable.
void shutdown_sending(const Socket& socket);

// One blocking send: bytes sent (> 0), or <= 0 on failure or time-out.
long send_some(const Socket& socket, std::string_view bytes);

// Writes everything it can; failures are ignored by the callers.
bool send_all(const Socket& socket, std::string_view bytes);

// The local IPv4 address a UDP socket bound to 0.0.0.0:0 gets when "connected" to the target
// (selects the outgoing interface; nothing is sent).
std::optional<std::string> local_address_towards(const std::string& ip, std::uint16_t port);

// TCP client connection to 127.0.0.1:port (tests and the load tool). With `from`, the client
// socket is bound to that loopback address first (127.0.0.2 ...), so that the server sees
// distinct client addresses.
Socket connect_loopback(std::uint16_t port, std::string& error, const char* from = nullptr);

}  // namespace velkor::collab::net
