/*
 * Implements the socket layer with POSIX calls, on IPv4 only. Socket owns one descriptor and
 * closes it on destruction or move-assignment. The free functions wrap socket, bind, accept4,
 * poll, recv and send, retry calls interrupted by signals, and map EAGAIN to kNothingYet or
 * nothing_waiting. Every socket is created close-on-exec, and every send uses MSG_NOSIGNAL, so a
 * closed peer gives an error instead of SIGPIPE.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "collab/socket_layer.h"

namespace velkor::collab::net {
namespace {

int fd(const Socket& socket) { return static_cast<int>(socket.handle()); }

// Builds the address with the port in network byte order; the text is expected to be a dotted IPv4
// address.
sockaddr_in ipv4_address(const char* ip, std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  inet_pton(AF_INET, ip, &address.sin_addr);
  return address;
}

}  // namespace

Socket& Socket::operator=(Socket&& other) noexcept {
  // Without this check, a self-move would close the handle it then keeps.
  if (this != &other) {
    close();
    handle_ = other.release();
  }
  return *this;
}

void Socket::close() {
  if (handle_ != kInvalid) {
    ::close(static_cast<int>(handle_));
    // Resetting the handle makes a second close, and the destructor after it, do nothing.
    handle_ = kInvalid;
  }
}

std::string last_error_text() { return std::strerror(errno); }

Socket open_tcp_listener(std::uint16_t port, std::string& error) {
  Socket listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener.valid()) {
    error = last_error_text();
    return {};
  }
  // Lets a restart bind the same port while old connections linger in TIME_WAIT; a port that
  // another program listens on still fails.
  const int yes = 1;
  setsockopt(fd(listener), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  const sockaddr_in address = ipv4_address("0.0.0.0", port);
  if (::bind(fd(listener), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd(listener), SOMAXCONN) != 0) {
    // Read before returning, because the listener's destructor then closes the descriptor and may
    // change errno.
    error = last_error_text();
    return {};
  }
  return listener;
}

std::optional<std::uint16_t> bound_port(const Socket& socket, std::string& error) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error = last_error_text();
    return std::nullopt;
  }
  // Useful after a listener is opened on port 0, to learn the port the system chose.
  return ntohs(address.sin_port);
}

bool set_non_blocking(const Socket& socket, bool non_blocking, std::string& error) {
  const int flags = ::fcntl(fd(socket), F_GETFL, 0);
  // The other status flags are kept, and only O_NONBLOCK is set or cleared.
  if (flags < 0 || ::fcntl(fd(socket), F_SETFL, non_blocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) != 0) {
    error = last_error_text();
    return false;
  }
  return true;
}

bool wait_readable(const Socket& socket, std::chrono::milliseconds timeout) {
  pollfd entry{fd(socket), POLLIN, 0};
  // Returns false both on time-out and on poll failure, and a hang-up also counts as readable
  // here.
  return ::poll(&entry, 1, static_cast<int>(timeout.count())) > 0;
}

AcceptStatus accept_connection(const Socket& listener, Socket& connection, std::string* peer_address) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  // On Linux an accepted socket does not inherit the listener's O_NONBLOCK: it is blocking already.
  const int accepted = ::accept4(fd(listener), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
  if (accepted >= 0) {
    connection = Socket(accepted);
    if (peer_address != nullptr) {
      char text[INET_ADDRSTRLEN] = {};
      // A non-IPv4 peer or a failed conversion leaves the address empty.
      const bool ipv4 = peer.sin_family == AF_INET && ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
      *peer_address = ipv4 ? text : "";
    }
    return AcceptStatus::connection;
  }
  // EAGAIN arises only when the listener is non-blocking; any other error is a failure.
  return (errno == EAGAIN || errno == EWOULDBLOCK) ? AcceptStatus::nothing_waiting : AcceptStatus::failed;
}

std::string local_address(const Socket& connection) {
  sockaddr_in local{};
  socklen_t length = sizeof local;
  char text[INET_ADDRSTRLEN] = {};
  // getsockname on an accepted socket gives the local end of that connection.
  if (::getsockname(fd(connection), reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET ||
      ::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text) == nullptr) {
    return {};
  }
  return text;
}

namespace {

bool set_timeout(const Socket& socket, int option, std::chrono::milliseconds timeout) {
  // A zero time-out would mean "wait for ever": the smallest wait stands for "no time left".
  const auto ms = std::max<std::chrono::milliseconds::rep>(timeout.count(), 1);
  // For example, 1500 ms gives 1 s and 500000 µs, and 0 ms becomes 1 ms.
  timeval value{};
  value.tv_sec = static_cast<time_t>(ms / 1000);
  value.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
  return ::setsockopt(fd(socket), SOL_SOCKET, option, &value, sizeof value) == 0;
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
  while (true) {
    // MSG_DONTWAIT makes this one call non-blocking whatever the socket's mode, and 0 still means
    // the peer closed.
    const ssize_t got = ::recv(fd(socket), buffer, capacity, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return kNothingYet;
    return static_cast<long>(got);
  }
}

bool send_now(const Socket& socket, std::string_view bytes) {
  // Any count returns true, even a partial one, and the unsent rest is not reported.
  return ::send(fd(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) >= 0;
}

// The read side stays open, so the peer's remaining data can still be received.
void shutdown_sending(const Socket& socket) { ::shutdown(fd(socket), SHUT_WR); }

long receive_nonblocking(const Socket& socket, char* buffer, std::size_t capacity) {
  // The same call as receive_waiting, since MSG_DONTWAIT works whether or not the socket is
  // non-blocking.
  return receive_waiting(socket, buffer, capacity);
}

long send_nonblocking(const Socket& socket, std::string_view bytes) {
  while (true) {
    const ssize_t sent = ::send(fd(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return kNothingYet;
    return static_cast<long>(sent);
  }
}

bool poll_sockets(std::vector<PollEntry>& entries, std::chrono::milliseconds timeout) {
  std::vector<pollfd> fds(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    fds[i].fd = static_cast<int>(entries[i].handle);
    // Only the requested events are asked for, but poll reports errors and hang-ups anyway.
    fds[i].events = static_cast<short>((entries[i].want_read ? POLLIN : 0) | (entries[i].want_write ? POLLOUT : 0));
  }
  const int ready = ::poll(fds.data(), static_cast<nfds_t>(fds.size()), static_cast<int>(timeout.count()));
  // An interrupted wait returns true and leaves the entries as they were.
  if (ready < 0) return errno == EINTR;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i].readable = (fds[i].revents & POLLIN) != 0;
    entries[i].writable = (fds[i].revents & POLLOUT) != 0;
    // POLLNVAL, an invalid descriptor, is folded into closed as well.
    entries[i].closed = (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
  }
  return true;
}

long receive_some(const Socket& socket, char* buffer, std::size_t capacity) {
  while (true) {
    // On a blocking socket with a receive time-out, expiry gives -1 like any other failure.
    const ssize_t got = ::recv(fd(socket), buffer, capacity, 0);
    if (got < 0 && errno == EINTR) continue;
    return static_cast<long>(got);
  }
}

long send_some(const Socket& socket, std::string_view bytes) {
  while (true) {
    const ssize_t sent = ::send(fd(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    return static_cast<long>(sent);
  }
}

bool send_all(const Socket& socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    // A send of 0 bytes is taken as failure, so the loop cannot spin.
    if (sent <= 0) return false;
    // A partial send moves the view to the first unsent byte.
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::optional<std::string> local_address_towards(const std::string& ip, std::uint16_t port) {
  // A UDP connect only picks the route and the local address, and no packet is sent.
  Socket probe(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!probe.valid()) return std::nullopt;
  const sockaddr_in any = ipv4_address("0.0.0.0", 0);
  if (::bind(fd(probe), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) return std::nullopt;
  const sockaddr_in target = ipv4_address(ip.c_str(), port);
  if (::connect(fd(probe), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) return std::nullopt;
  sockaddr_in local{};
  socklen_t length = sizeof local;
  if (::getsockname(fd(probe), reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET) {
    return std::nullopt;
  }
  char text[INET_ADDRSTRLEN] = {};
  if (::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text) == nullptr) return std::nullopt;
  return std::string(text);
}

Socket connect_loopback(std::uint16_t port, std::string& error, const char* from) {
  Socket client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!client.valid()) {
    error = last_error_text();
    return {};
  }
  if (from != nullptr) {
    // Port 0 lets the system pick the client port on the chosen loopback address.
    const sockaddr_in local = ipv4_address(from, 0);
    if (::bind(fd(client), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
      error = last_error_text();
      return {};
    }
  }
  const sockaddr_in target = ipv4_address("127.0.0.1", port);
  if (::connect(fd(client), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    error = last_error_text();
    return {};
  }
  return client;
}

}  // namespace velkor::collab::net
