// Winsock 2 backend of the socket layer. Differences from the POSIX file that matter:
// no SO_REUSEADDR (on Windows it lets a second program take a port in use; SO_EXCLUSIVEADDRUSE
// refuses that instead), accepted sockets inherit the listener's non-blocking mode, handles are
// kept out of child processes with WSA_FLAG_NO_HANDLE_INHERIT, time-outs are DWORD milliseconds.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "collab/socket_layer.h"
#include "platform/windows/wide_text.h"

namespace velkor::collab::net {
namespace {

// Socket keeps the handle as Socket::Handle, and every Winsock call here casts it back to SOCKET
// through this helper.
SOCKET sock(const Socket& socket) { return static_cast<SOCKET>(socket.handle()); }

// Winsock must be started once per process before any other call; it stays up until exit.
bool winsock_ready() {
  // A function-local static is initialised once even when threads race on the first call, so
  // WSAStartup runs once. When it fails, every later call answers false without trying again.
  static const bool ready = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ready;
}

// Sockets made here are IPv4 only. On any failure, including a Winsock that never started, the
// answer is a default-made Socket, which callers test with valid().
Socket new_socket(int type, int protocol) {
  if (!winsock_ready()) return {};
  const SOCKET handle =
      WSASocketW(AF_INET, type, protocol, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (handle == INVALID_SOCKET) return {};
  return Socket(static_cast<Socket::Handle>(handle));
}

// Builds an IPv4 address from dotted text and a host-order port, converting the port to network
// order; the rest of the structure stays zeroed.
sockaddr_in ipv4_address(const char* ip, std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  inet_pton(AF_INET, ip, &address.sin_addr);
  return address;
}

std::string startup_error() { return "Winsock indisponible"; }

}  // namespace

// The self-check keeps a self-move from closing the handle it is about to keep; otherwise the
// current handle is closed before other's handle is taken.
Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.release();
  }
  return *this;
}

// Resetting to kInvalid makes a second close, such as the one in the move assignment, do nothing.
void Socket::close() {
  if (handle_ != kInvalid) {
    ::closesocket(static_cast<SOCKET>(handle_));
    handle_ = kInvalid;
  }
}

// Must run right after the failing Winsock call, before another call replaces the thread's last
// error code.
std::string last_error_text() { return platform::windows::system_message(static_cast<DWORD>(WSAGetLastError())); }

// Binds every IPv4 interface; port 0 lets the system choose a port, which bound_port reads back.
// On failure the message goes to error and the returned Socket is invalid.
Socket open_tcp_listener(std::uint16_t port, std::string& error) {
  Socket listener = new_socket(SOCK_STREAM, IPPROTO_TCP);
  if (!listener.valid()) {
    error = winsock_ready() ? last_error_text() : startup_error();
    return {};
  }
  // A port another program listens on must fail, as it does on Linux.
  const BOOL yes = TRUE;
  setsockopt(sock(listener), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
  const sockaddr_in address = ipv4_address("0.0.0.0", port);
  // Both steps share one error path, so the message is the last error of whichever step failed.
  if (::bind(sock(listener), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(sock(listener), SOMAXCONN) != 0) {
    error = last_error_text();
    return {};
  }
  return listener;
}

// Reads the port the system actually bound, in host order, which is how a listener opened on port
// 0 learns its port.
std::optional<std::uint16_t> bound_port(const Socket& socket, std::string& error) {
  sockaddr_in address{};
  int length = sizeof address;
  if (::getsockname(sock(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error = last_error_text();
    return std::nullopt;
  }
  return ntohs(address.sin_port);
}

bool set_non_blocking(const Socket& socket, bool non_blocking, std::string& error) {
  u_long mode = non_blocking ? 1 : 0;
  if (::ioctlsocket(sock(socket), FIONBIO, &mode) != 0) {
    error = last_error_text();
    return false;
  }
  return true;
}

// Answers true when any event is reported, including a hang-up or error, and false on time-out and
// on a poll failure alike; a negative timeout waits without limit.
bool wait_readable(const Socket& socket, std::chrono::milliseconds timeout) {
  WSAPOLLFD entry{sock(socket), POLLRDNORM, 0};
  return ::WSAPoll(&entry, 1, static_cast<INT>(timeout.count())) > 0;
}

AcceptStatus accept_connection(const Socket& listener, Socket& connection, std::string* peer_address) {
  sockaddr_in peer{};
  int length = sizeof peer;
  const SOCKET accepted = ::accept(sock(listener), reinterpret_cast<sockaddr*>(&peer), &length);
  if (accepted == INVALID_SOCKET) {
    // On a non-blocking listener with no pending connection, accept fails with WSAEWOULDBLOCK,
    // which is reported as nothing_waiting rather than as a failure.
    return WSAGetLastError() == WSAEWOULDBLOCK ? AcceptStatus::nothing_waiting : AcceptStatus::failed;
  }
  connection = Socket(static_cast<Socket::Handle>(accepted));
  SetHandleInformation(reinterpret_cast<HANDLE>(accepted), HANDLE_FLAG_INHERIT, 0);  // as accept4's SOCK_CLOEXEC
  // Winsock hands the listener's non-blocking mode to the new socket; the connection threads
  // expect a blocking one with time-outs, as accept(2) gives on Linux.
  std::string ignored;
  // A failure to switch back to blocking mode is ignored, and the connection is still returned.
  set_non_blocking(connection, false, ignored);
  if (peer_address != nullptr) {
    char text[INET_ADDRSTRLEN] = {};
    // The peer text is left empty when the peer is not IPv4 or its address cannot be printed.
    const bool ipv4 = peer.sin_family == AF_INET && ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    *peer_address = ipv4 ? text : "";
  }
  return AcceptStatus::connection;
}

// Address of this end of the connection, which for an accepted socket is the local interface the
// peer reached; any failure gives empty text.
std::string local_address(const Socket& connection) {
  sockaddr_in local{};
  int length = sizeof local;
  char text[INET_ADDRSTRLEN] = {};
  if (::getsockname(sock(connection), reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
      local.sin_family != AF_INET || ::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text) == nullptr) {
    return {};
  }
  return text;
}

namespace {

bool set_timeout(const Socket& socket, int option, std::chrono::milliseconds timeout) {
  // Zero would mean "wait for ever": the smallest wait stands for "no time left".
  const DWORD value = static_cast<DWORD>(timeout.count() > 0 ? timeout.count() : 1);
  return ::setsockopt(sock(socket), SOL_SOCKET, option, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

// Winsock has no MSG_DONTWAIT: the one call runs with the socket switched to non-blocking mode.
// A connection socket is used by one thread at a time, so nobody else sees the switch.
template <typename Call>
int without_waiting(const Socket& socket, Call call) {
  std::string ignored;
  set_non_blocking(socket, true, ignored);
  const int result = call();
  // The error code is saved before the switch back, because that ioctlsocket call can replace it,
  // and is then restored so the caller reads the error of call itself.
  const int error = WSAGetLastError();
  set_non_blocking(socket, false, ignored);
  WSASetLastError(error);
  return result;
}

}  // namespace

bool set_receive_timeout(const Socket& socket, std::chrono::milliseconds timeout) {
  return set_timeout(socket, SO_RCVTIMEO, timeout);
}

bool set_send_timeout(const Socket& socket, std::chrono::milliseconds timeout) {
  return set_timeout(socket, SO_SNDTIMEO, timeout);
}

bool set_io_timeouts(const Socket& socket, std::chrono::milliseconds timeout) {
  return set_receive_timeout(socket, timeout) && set_send_timeout(socket, timeout);
}

long receive_waiting(const Socket& socket, char* buffer, std::size_t capacity) {
  // recv takes an int length, so a larger capacity is capped at INT_MAX: a capacity of 3 GiB asks
  // for 2147483647 bytes.
  const int limit = capacity > 0x7fffffff ? 0x7fffffff : static_cast<int>(capacity);
  const int got = without_waiting(socket, [&] { return ::recv(sock(socket), buffer, limit, 0); });
  // A 0 from recv, meaning the peer finished sending, passes through unchanged; a would-block
  // becomes kNothingYet and any other error becomes -1.
  if (got == SOCKET_ERROR) return WSAGetLastError() == WSAEWOULDBLOCK ? kNothingYet : -1;
  return static_cast<long>(got);
}

// Makes one send attempt without waiting and does not loop. It answers true even when only part of
// the bytes went, or none went because the buffer was full, and false only on another error.
bool send_now(const Socket& socket, std::string_view bytes) {
  const int chunk = bytes.size() > 0x7fffffff ? 0x7fffffff : static_cast<int>(bytes.size());
  const int sent = without_waiting(socket, [&] { return ::send(sock(socket), bytes.data(), chunk, 0); });
  return sent != SOCKET_ERROR || WSAGetLastError() == WSAEWOULDBLOCK;
}

// Half-closes the connection: the peer reads end of stream while this side can still receive.
void shutdown_sending(const Socket& socket) { ::shutdown(sock(socket), SD_SEND); }

// Unlike receive_waiting, the socket's mode is left as it is, so on a blocking socket this call
// waits, up to the receive time-out.
long receive_nonblocking(const Socket& socket, char* buffer, std::size_t capacity) {
  const int limit = capacity > 0x7fffffff ? 0x7fffffff : static_cast<int>(capacity);
  const int got = ::recv(sock(socket), buffer, limit, 0);
  if (got == SOCKET_ERROR) return WSAGetLastError() == WSAEWOULDBLOCK ? kNothingYet : -1;
  return static_cast<long>(got);
}

// Answers the bytes sent, possibly fewer than asked; kNothingYet means a non-blocking socket had
// no room.
long send_nonblocking(const Socket& socket, std::string_view bytes) {
  const int chunk = bytes.size() > 0x7fffffff ? 0x7fffffff : static_cast<int>(bytes.size());
  const int sent = ::send(sock(socket), bytes.data(), chunk, 0);
  if (sent == SOCKET_ERROR) return WSAGetLastError() == WSAEWOULDBLOCK ? kNothingYet : -1;
  return static_cast<long>(sent);
}

// With nothing to watch, the call sleeps for the timeout instead of polling and reports success.
bool poll_sockets(std::vector<PollEntry>& entries, std::chrono::milliseconds timeout) {
  if (entries.empty()) {
    ::Sleep(static_cast<DWORD>(timeout.count()));
    return true;
  }
  std::vector<WSAPOLLFD> fds(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    fds[i].fd = static_cast<SOCKET>(entries[i].handle);
    fds[i].events =
        static_cast<SHORT>((entries[i].want_read ? POLLRDNORM : 0) | (entries[i].want_write ? POLLWRNORM : 0));
  }
  // A time-out returns 0 and still reaches the loop below, which then clears every readable,
  // writable and closed flag.
  const int ready = ::WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), static_cast<INT>(timeout.count()));
  if (ready == SOCKET_ERROR) return false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i].readable = (fds[i].revents & POLLRDNORM) != 0;
    entries[i].writable = (fds[i].revents & POLLWRNORM) != 0;
    // closed covers errors, hang-ups and handles that are not open sockets (POLLNVAL).
    entries[i].closed = (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
  }
  return true;
}

// Makes one send; unlike send_nonblocking, a would-block is not told apart from other errors and
// gives -1.
long send_some(const Socket& socket, std::string_view bytes) {
  const int chunk = bytes.size() > 0x7fffffff ? 0x7fffffff : static_cast<int>(bytes.size());
  const int sent = ::send(sock(socket), bytes.data(), chunk, 0);
  return sent == SOCKET_ERROR ? -1 : static_cast<long>(sent);
}

// Makes one recv: 0 means the peer finished sending, and any error gives -1.
long receive_some(const Socket& socket, char* buffer, std::size_t capacity) {
  const int limit = capacity > 0x7fffffff ? 0x7fffffff : static_cast<int>(capacity);
  const int got = ::recv(sock(socket), buffer, limit, 0);
  return got == SOCKET_ERROR ? -1 : static_cast<long>(got);
}

bool send_all(const Socket& socket, std::string_view bytes) {
  // Loops until every byte is sent, advancing past each partial send. On a blocking socket, a
  // time-out or error ends the loop with false.
  while (!bytes.empty()) {
    const int chunk = bytes.size() > 0x7fffffff ? 0x7fffffff : static_cast<int>(bytes.size());
    const int sent = ::send(sock(socket), bytes.data(), chunk, 0);  // Windows raises no SIGPIPE
    if (sent == SOCKET_ERROR || sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Connecting a UDP socket sends nothing, but it makes the system choose the route and local
// address towards ip, which getsockname then reads.
std::optional<std::string> local_address_towards(const std::string& ip, std::uint16_t port) {
  Socket probe = new_socket(SOCK_DGRAM, IPPROTO_UDP);
  if (!probe.valid()) return std::nullopt;
  const sockaddr_in any = ipv4_address("0.0.0.0", 0);
  if (::bind(sock(probe), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) return std::nullopt;
  const sockaddr_in target = ipv4_address(ip.c_str(), port);
  if (::connect(sock(probe), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) return std::nullopt;
  sockaddr_in local{};
  int length = sizeof local;
  if (::getsockname(sock(probe), reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET) {
    return std::nullopt;
  }
  char text[INET_ADDRSTRLEN] = {};
  if (::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text) == nullptr) return std::nullopt;
  return std::string(text);
}

// Makes a blocking connect to 127.0.0.1. When from is given, the socket is first bound to that
// local address with port 0, so the system picks the port and the connection comes from the chosen
// address.
Socket connect_loopback(std::uint16_t port, std::string& error, const char* from) {
  Socket client = new_socket(SOCK_STREAM, IPPROTO_TCP);
  if (!client.valid()) {
    error = winsock_ready() ? last_error_text() : startup_error();
    return {};
  }
  if (from != nullptr) {
    const sockaddr_in local = ipv4_address(from, 0);
    if (::bind(sock(client), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
      error = last_error_text();
      return {};
    }
  }
  const sockaddr_in target = ipv4_address("127.0.0.1", port);
  if (::connect(sock(client), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    error = last_error_text();
    return {};
  }
  return client;
}

}  // namespace velkor::collab::net
