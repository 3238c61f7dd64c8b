#pragma once
// The real server on a free loopback port, and clients that speak raw HTTP to it.
#include <chrono>
#include <fstream>
#include <string>

#include "collab/http_server.h"
#include "collab/socket_layer.h"
#include "service_fixture.h"

namespace velkor::collab::testing_support {

using namespace std::chrono_literals;

struct Reply {
  bool answered = false;
  std::string head;
  std::string body;
};

// Reads until the server closes the connection.
inline Reply read_reply(const net::Socket& socket) {
  std::string all;
  char buffer[8192];
  while (true) {
    const long got = net::receive_some(socket, buffer, sizeof buffer);
    if (got <= 0) break;
    all.append(buffer, static_cast<std::size_t>(got));
  }
  Reply reply;
  const auto split = all.find("\r\n\r\n");
  if (split == std::string::npos) return reply;
  reply.answered = true;
  reply.head = all.substr(0, split + 2);
  reply.body = all.substr(split + 4);
  return reply;
}

inline net::Socket connect_to(std::uint16_t port) {
  std::string error;
  net::Socket socket = net::connect_loopback(port, error);
  EXPECT_TRUE(socket.valid()) << error;
  net::set_io_timeouts(socket, 10s);
  return socket;
}

// A client on another loopback address (127.0.0.<n>): the server sees another device.
inline net::Socket connect_from(std::uint16_t port, int n) {
  std::string error;
  const std::string from = "127.0.0." + std::to_string(n);
  net::Socket socket = net::connect_loopback(port, error, from.c_str());
  EXPECT_TRUE(socket.valid()) << error;
  net::set_io_timeouts(socket, 10s);
  return socket;
}

// "Status" of a reply: its code, 0 when it got none.
inline int status_code(const Reply& reply) { return reply.answered ? std::stoi(reply.head.substr(9, 3)) : 0; }

// A JSON POST as the collaborator's browser sends it, with `extra` header lines ("Name: value\r\n").
inline std::string json_post(const std::string& path, const std::string& body, const std::string& token = "",
                             const std::string& extra = "") {
  std::string head = "POST " + path +
                     " HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                     "\r\n" + extra;
  if (!token.empty()) head += "Authorization: Bearer " + token + "\r\n";
  return head + "\r\n" + body;
}

inline Reply send_request(std::uint16_t port, const std::string& raw) {
  net::Socket socket = connect_to(port);
  net::send_all(socket, raw);
  return read_reply(socket);
}

inline Reply send_request_from(std::uint16_t port, int n, const std::string& raw) {
  net::Socket socket = connect_from(port, n);
  net::send_all(socket, raw);
  return read_reply(socket);
}

// Resident memory of this process in bytes (Linux; 0 elsewhere).
inline std::uint64_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t total_pages = 0;
  std::uint64_t resident_pages = 0;
  if (!(statm >> total_pages >> resident_pages)) return 0;
  return resident_pages * 4096;
}

class LiveServer : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.state.state_file_for = [](const std::string&) { return std::optional<std::filesystem::path>(); };
    options.files.lookup = [](std::string_view path) -> std::optional<assets::Asset> {
      if (path == "icones/menu.svg") return assets::Asset{"icones/menu.svg", "<svg/>", "image/svg+xml"};
      return assets::Asset{"index.html", "<html><head></head></html>", "text/html; charset=utf-8"};
    };
    options.deadlines.request = 400ms;  // short, so the slow-client cases run quickly
  }
  void TearDown() override {
    stop_server(runtime);
    EXPECT_TRUE(wait_for_server_threads(runtime, 5s));
  }

  // A session token of a team member, opened over the wire.
  std::string login_over(std::uint16_t port, const std::string& identifier, const std::string& pin) {
    const Reply reply = send_request(
        port, json_post("/api/wifi/login", Json{{"identifiant", identifier}, {"pin_hash_hex", pin}}.dump()));
    const Json body = Json::parse(reply.body, nullptr, false);
    return body.is_object() ? body.value("token", std::string()) : std::string();
  }

  std::uint16_t start(std::uint16_t requested) {
    const Json status = Json::parse(start_server(runtime, requested, team_snapshot(kStart).dump(), options));
    EXPECT_EQ(status["actif"], true);
    const auto port = status["port"].get<std::uint16_t>();
    EXPECT_EQ(status["url_base"], "http://" + status["ip"].get<std::string>() + ":" + std::to_string(port));
    return port;
  }

  bool wait_for_connection_threads(int count) {
    std::unique_lock lock(runtime.threads.mutex);
    return runtime.threads.changed.wait_for(lock, 3s, [&] { return runtime.threads.connections == count; }) ||
           runtime.threads.connections == count;
  }

  // A port the system says is free right now.
  static std::uint16_t free_port() {
    std::string error;
    net::Socket probe = net::open_tcp_listener(0, error);
    return *net::bound_port(probe, error);
  }

  WifiRuntime runtime;
  ServerOptions options;
};

}  // namespace velkor::collab::testing_support
