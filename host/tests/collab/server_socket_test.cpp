// The real server over loopback: start, requests, limits, connection cap, stop.
#include <algorithm>
#include <chrono>
#include <thread>

#include "collab/lan_address.h"
#include "collab/socket_layer.h"
#include "common/command_error.h"
#include "live_server.h"
#include "service_fixture.h"

namespace velkor::collab {
namespace {

using namespace std::chrono_literals;
using namespace testing_support;  // the live server and its raw HTTP clients

// Starts on a free port and talks raw HTTP over loopback. The info head must match byte for byte.
// The login token is reused through a lower-case, space-padded bearer header. HEAD on the SVG is
// expected to return its body. Percent-encoded .. gets 404 and PUT gets 405.
TEST_F(LiveServer, AnswersOverLoopbackAndStopsWithinThePollingInterval) {
  const std::uint16_t port = start(free_port());

  const Reply info =
      send_request(port, "GET /api/wifi/info HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
  ASSERT_TRUE(info.answered);
  EXPECT_EQ(info.head, "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                           std::to_string(info.body.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n");
  EXPECT_EQ(Json::parse(info.body)["structure_nom"], "Atelier Mabiala");

  const Reply options_reply = send_request(port, "OPTIONS /api/wifi/mutate HTTP/1.1\r\n\r\n");
  EXPECT_EQ(options_reply.head.substr(0, 24), "HTTP/1.1 204 No Content\r");
  EXPECT_NE(options_reply.head.find("Content-Length: 0\r\n"), std::string::npos);

  const std::string body = R"({"identifiant":"oper","pin_hash_hex":"p2"})";
  const Reply login =
      send_request(port, "POST /api/wifi/login HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n" + body);
  const std::string token = Json::parse(login.body)["token"];
  const Reply snapshot =
      send_request(port, "GET /api/wifi/snapshot HTTP/1.1\r\nauthorization: bearer  " + token + " \r\n\r\n");
  EXPECT_EQ(Json::parse(snapshot.body)["ok"], true);

  const Reply file = send_request(port, "HEAD /icones/menu.svg HTTP/1.1\r\n\r\n");
  EXPECT_EQ(file.body, "<svg/>");
  const Reply page = send_request(port, "GET /rejoindre-equipe?invite=123456 HTTP/1.1\r\n\r\n");
  EXPECT_NE(page.body.find("velkor-wifi-host"), std::string::npos);
  EXPECT_EQ(send_request(port, "GET /%2e%2e/secret.txt HTTP/1.1\r\n\r\n").body, "Not Found");
  EXPECT_EQ(send_request(port, "PUT /x HTTP/1.1\r\n\r\n").head.substr(0, 32), "HTTP/1.1 405 Method Not Allowed\r");

  // Starting again while running only applies the snapshot and answers the same port.
  const Json again = Json::parse(start_server(runtime, 0, R"({"app_nom":"Autre"})", options));
  // start_server with port 0 reports the port already in use, takes the new app name from the
  // snapshot, and keeps the one session opened by the login above.
  EXPECT_EQ(again["port"], port);
  EXPECT_EQ(runtime.state.app_name, "Autre");
  EXPECT_EQ(again["sessions"].size(), 1u);

  // Stopping must finish within one polling interval. Afterwards the port refuses connections and
  // server_status reports an empty url_base.
  const auto stopped_at = std::chrono::steady_clock::now();
  stop_server(runtime);
  EXPECT_TRUE(wait_for_server_threads(runtime, 1s));
  EXPECT_LT(std::chrono::steady_clock::now() - stopped_at, 200ms);  // one 30 ms poll, with scheduling slack
  std::string error;
  EXPECT_FALSE(net::connect_loopback(port, error).valid());
  EXPECT_EQ(Json::parse(server_status(runtime))["url_base"], "");
}

// A client that stops mid-header is closed unanswered, and only after at least 300 ms. 70,000
// header bytes with no end exceed the header limit and get no answer either. A request line with
// no target is dropped too. None of these stops the server.
TEST_F(LiveServer, SilentSlowAndOversizedClientsGetNoAnswer) {
  const std::uint16_t port = start(free_port());

  net::Socket slow = connect_to(port);
  net::send_all(slow, "GET /api/wifi/info HTTP/1.1\r\n");  // then nothing: the read time-out ends it
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(read_reply(slow).answered);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);

  net::Socket oversized = connect_to(port);
  net::send_all(oversized, "GET / HTTP/1.1\r\nX-Filler: " + std::string(70'000, 'a'));
  EXPECT_FALSE(read_reply(oversized).answered);

  EXPECT_FALSE(send_request(port, "GARBAGE\r\n\r\n").answered);
  // The server keeps serving.
  EXPECT_TRUE(send_request(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n").answered);
}

// With a cap of 8 and a 5 s request deadline, eight idle sockets spread over four devices hold
// every connection thread. The ninth connection must get a 503 with kServerBusyText in under 2 s,
// long before any idle one could time out.
TEST_F(LiveServer, ConnectionsOverTheCapGetABusyAnswerAtOnce) {
  options.deadlines.request = 5s;
  options.max_connections = 8;
  const std::uint16_t port = start(free_port());
  // Idle connections from several devices fill every connection thread.
  std::vector<net::Socket> idle;
  for (int i = 0; i < options.max_connections; ++i) idle.push_back(connect_from(port, 2 + i % 4));
  // Waiting until all eight are taken makes sure the extra connection arrives while the cap is
  // full.
  ASSERT_TRUE(wait_for_connection_threads(options.max_connections));

  net::Socket extra = connect_to(port);
  net::send_all(extra, "GET /api/wifi/info HTTP/1.1\r\n\r\n");
  const auto started = std::chrono::steady_clock::now();
  const Reply busy = read_reply(extra);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  EXPECT_EQ(busy.head.substr(0, 34), "HTTP/1.1 503 Service Unavailable\r\n");
  EXPECT_NE(busy.head.find("Content-Type: text/plain; charset=utf-8\r\n"), std::string::npos);
  EXPECT_EQ(busy.body, kServerBusyText);

  idle.clear();  // the idle connections end, room comes back
  // The connection-thread count must drop back to 0 once the idle sockets close, before the next
  // request can be served normally.
  ASSERT_TRUE(wait_for_connection_threads(0));
  EXPECT_TRUE(send_request(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n").answered);
}

// A port held by another listener makes start move to another port. When every candidate from
// candidate_ports(taken) is busy, the chosen port must lie outside that list, which means the
// system picked it.
TEST_F(LiveServer, TakenPortsMoveToTheNextOneThenToTheSystemsChoice) {
  std::string error;
  net::Socket other_program = net::open_tcp_listener(0, error);
  const std::uint16_t taken = *net::bound_port(other_program, error);
  const std::uint16_t port = start(taken);
  EXPECT_NE(port, taken);
  EXPECT_TRUE(send_request(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n").answered);
  stop_server(runtime);
  ASSERT_TRUE(wait_for_server_threads(runtime, 2s));

  // Every candidate busy (held here, or already used by someone else): the system picks one.
  std::vector<net::Socket> held;
  for (const std::uint16_t candidate : candidate_ports(taken)) held.push_back(net::open_tcp_listener(candidate, error));
  const std::uint16_t chosen = start(taken);
  const auto candidates = candidate_ports(taken);
  EXPECT_EQ(std::find(candidates.begin(), candidates.end(), chosen), candidates.end()) << chosen;
  EXPECT_TRUE(send_request(chosen, "GET /api/wifi/info HTTP/1.1\r\n\r\n").answered);
}

TEST_F(LiveServer, RestartAfterStopGetsTheSamePort) {
  const std::uint16_t port = start(free_port());
  EXPECT_TRUE(send_request(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n").answered);
  stop_server(runtime);
  // No waiting here: the new start waits for the old listener to close.
  EXPECT_EQ(start(port), port);
}

// Port 0 means the base 47820, and candidates are the base plus the next nine, stopping before
// 65535. Example: 65530 gives five ports ending at 65534, and 65535 gives none.
TEST(ServerPorts, TenCandidatesNeverReaching65535) {
  EXPECT_EQ(candidate_ports(0).front(), 47820);
  EXPECT_EQ(candidate_ports(0).back(), 47829);
  EXPECT_EQ(candidate_ports(0).size(), 10u);
  EXPECT_EQ(candidate_ports(8080).back(), 8089);
  EXPECT_EQ(candidate_ports(65530), (std::vector<std::uint16_t>{65530, 65531, 65532, 65533, 65534}));
  EXPECT_TRUE(candidate_ports(65535).empty());
}

TEST(LanAddress, AcceptsOnlyAddressesOthersCanReach) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"192.168.1.23", true}, {"10.0.0.5", true}, {"172.16.4.1", true},   {"127.0.0.1", false},
      {"127.8.8.8", false},   {"0.0.0.0", false}, {"169.254.3.4", false}, {"", false},
  };
  for (const auto& [address, usable] : cases) EXPECT_EQ(is_usable_lan_address(address), usable) << address;
  EXPECT_TRUE(is_usable_lan_address(find_lan_address()) || find_lan_address() == "127.0.0.1");
}

}  // namespace
}  // namespace velkor::collab
