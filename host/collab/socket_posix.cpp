#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "collab/socket_layer.h"

namespace velkor::collab::net {
namespace {

int fd(const Socket& socket) { return static_cast<int>(socket.handle()); }

sockaddr_in ipv4_address(const char* ip, std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  inet_pton(AF_INET, ip, &address.sin_addr);
  return address;
}

}  // namespace

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.release();
  }
  return *this;
}

void Socket::close() {
  if (handle_ != kInvalid) {
    ::close(static_cast<int>(handle_));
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
  return ntohs(address.sin_port);
}

bool set_non_blocking(const Socket& socket, bool non_blocking, std::string& error) {
  const int flags = ::fcntl(fd(socket), F_GETFL, 0);
  if (flags < 0 || ::fcntl(fd(socket), F_SETFL, non_blocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) != 0) {
    error = last_error_text();
    return false;
  }
  return true;
}

AcceptStatus accept_connection(const Socket& listener, Socket& connection) {
  const int accepted = ::accept4(fd(listener), nullptr, nullptr, SOCK_CLOEXEC);
  if (accepted >= 0) {
    connection = Socket(accepted);
    return AcceptStatus::connection;
  }
  return (errno == EAGAIN || errno == EWOULDBLOCK) ? AcceptStatus::nothing_waiting : AcceptStatus::failed;
}

bool set_io_timeouts(const Socket& socket, std::chrono::milliseconds timeout) {
  timeval value{};
  value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  return ::setsockopt(fd(socket), SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value) == 0 &&
         ::setsockopt(fd(socket), SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value) == 0;
}

long receive_some(const Socket& socket, char* buffer, std::size_t capacity) {
  while (true) {
    const ssize_t got = ::recv(fd(socket), buffer, capacity, 0);
    if (got < 0 && errno == EINTR) continue;
    return static_cast<long>(got);
  }
}

bool send_all(const Socket& socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::optional<std::string> local_address_towards(const std::string& ip, std::uint16_t port) {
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

Socket connect_loopback(std::uint16_t port, std::string& error) {
  Socket client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!client.valid()) {
    error = last_error_text();
    return {};
  }
  const sockaddr_in target = ipv4_address("127.0.0.1", port);
  if (::connect(fd(client), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    error = last_error_text();
    return {};
  }
  return client;
}

}  // namespace velkor::collab::net
