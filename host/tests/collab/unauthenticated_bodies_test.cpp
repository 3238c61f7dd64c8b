// Bodies before trust: each route has its own size, a body cannot expand into more values than its
// route allows, large bodies share one budget, and a device already refused is not read at all.
// Before, 16 bodies of 4 MiB of "[{},{},...]" sent to the login took the host past 1.8 GB.
#include <algorithm>
#include <atomic>
#include <thread>

#include "collab/connection.h"
#include "collab/login_throttle.h"
#include "collab/request_admission.h"
#include "collab/request_reader.h"
#include "live_server.h"

namespace velkor::collab {
namespace {

using namespace std::chrono_literals;
using namespace testing_support;

// 4 MiB of "[{},{},...]": about 1.4 million values once parsed.
const std::string& expanding_body() {
  static const std::string body = [] {
    std::string text = "[";
    while (text.size() + 4 < kMaxBodyBytes) text += "{},";
    text += "{}]";
    return text;
  }();
  return body;
}

std::string head_of(const std::string& path, std::uint64_t length, const std::string& token = "") {
  std::string head = "POST " + path +
                     " HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(length) +
                     "\r\n";
  if (!token.empty()) head += "Authorization: Bearer " + token + "\r\n";
  return head + "\r\n";
}

// Sends the head and the whole expanding body from 127.0.0.<address>; answers the status.
int flood_once(std::uint16_t port, int address, const std::string& path, const std::string& token = "") {
  net::Socket socket = connect_from(port, address);
  net::send_all(socket, head_of(path, expanding_body().size(), token));
  net::send_all(socket, expanding_body());  // may fail once the server has answered and closed
  return status_code(read_reply(socket));
}

// Runs `clients` floods at once (client i from address first + i % addresses) while sampling the
// resident memory; answers the statuses and the highest growth seen.
struct FloodResult {
  std::vector<int> statuses;
  std::uint64_t growth = 0;
  bool other_served = false;
};

FloodResult flood(std::uint16_t port, int clients, int addresses, const std::string& path,
                  const std::string& token = "") {
  FloodResult result;
  expanding_body();  // built before the first measure
  result.statuses.assign(static_cast<std::size_t>(clients), 0);
  const std::uint64_t before = resident_bytes();
  std::atomic<std::uint64_t> highest{before};
  std::atomic<bool> running{true};
  std::thread sampler([&] {
    while (running.load()) {
      const std::uint64_t now = resident_bytes();
      if (now > highest.load()) highest.store(now);
      std::this_thread::sleep_for(5ms);
    }
  });
  std::vector<std::thread> senders;
  for (int i = 0; i < clients; ++i) {
    senders.emplace_back(
        [&, i] { result.statuses[static_cast<std::size_t>(i)] = flood_once(port, 2 + i % addresses, path, token); });
  }
  // Another phone asks for the information meanwhile.
  for (int attempt = 0; attempt < 50 && !result.other_served; ++attempt) {
    result.other_served = status_code(send_request_from(port, 250, "GET /api/wifi/info HTTP/1.1\r\n\r\n")) == 200;
  }
  for (auto& sender : senders) sender.join();
  running.store(false);
  sampler.join();
  result.growth = highest.load() > before ? highest.load() - before : 0;
  return result;
}

TEST_F(LiveServer, EachRouteHasItsOwnBodyLimitCheckedBeforeReading) {
  const std::uint16_t port = start(free_port());
  const std::string token = login_over(port, "oper", "p2");
  struct Case {
    std::string name;
    std::string head;
    int code;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"login of 4 MiB", head_of("/api/wifi/login", kMaxBodyBytes), 413, kBodyTooLargeMessage},
      {"login just over its limit", head_of("/api/wifi/login", kSmallBodyBytes + 1), 413, kBodyTooLargeMessage},
      {"invitation of 4 MiB", head_of("/api/wifi/rejoindre", kMaxBodyBytes), 413, kBodyTooLargeMessage},
      {"logout of 4 MiB", head_of("/api/wifi/logout", kMaxBodyBytes), 413, kBodyTooLargeMessage},
      {"salt with a body of 4 MiB", "GET /api/wifi/salt?identifiant=oper HTTP/1.1\r\nContent-Length: 4194304\r\n\r\n",
       413, kBodyTooLargeMessage},
      {"change of 4 MiB without a session", head_of("/api/wifi/mutate", kMaxBodyBytes), 401,
       "Jeton de session manquant."},
      {"change of 4 MiB with an unknown session", head_of("/api/wifi/mutate", kMaxBodyBytes, std::string(64, 'f')), 401,
       "Session inconnue ou expirée."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the head is sent: the answer comes without the body being waited for.
    net::Socket socket = connect_to(port);
    net::send_all(socket, c.head);
    const auto started = std::chrono::steady_clock::now();
    const Reply reply = read_reply(socket);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_EQ(status_code(reply), c.code);
    EXPECT_EQ(Json::parse(reply.body)["erreur"], c.error);
  }
  // A change with a session is read; its 4 MiB of values are refused before they are parsed.
  const Reply values =
      send_request(port, head_of("/api/wifi/mutate", expanding_body().size(), token) + expanding_body());
  EXPECT_EQ(status_code(values), 400);
  EXPECT_EQ(Json::parse(values.body)["erreur"], kTooManyValuesMessage);
  // A login holding more values than a login has is refused too, though small.
  std::string many = "{\"identifiant\":\"oper\",\"pin_hash_hex\":\"p2\",\"x\":[";
  for (int i = 0; i < 200; ++i) many += "0,";
  many += "0]}";
  const Reply small_but_many = send_request(port, json_post("/api/wifi/login", many));
  EXPECT_EQ(status_code(small_but_many), 400);
  EXPECT_EQ(Json::parse(small_but_many.body)["erreur"], kTooManyValuesMessage);
}

TEST_F(LiveServer, FloodsOfExpandingBodiesLeaveMemoryAloneAndOthersServed) {
  options.deadlines.request = 5s;
  const std::uint16_t port = start(free_port());
  const std::string token = login_over(port, "oper", "p2");
  struct Case {
    std::string name;
    int clients;
    int addresses;
    std::string path;
    std::string token;
    std::vector<int> allowed;  // statuses each flooding request may get
  };
  const std::vector<Case> cases = {
      // 0: refused while the client was still sending, the connection closed before it read the answer.
      {"16 logins from one address", 16, 1, "/api/wifi/login", "", {413, 0}},
      {"128 logins from 16 addresses", 128, 16, "/api/wifi/login", "", {413, 503, 0}},
      {"32 invitations from 2 addresses", 32, 2, "/api/wifi/rejoindre", "", {413, 0}},
      {"16 changes without a session", 16, 1, "/api/wifi/mutate", "", {401, 0}},
      {"16 changes of a signed-in collaborator", 16, 1, "/api/wifi/mutate", token, {400, 503, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FloodResult result = flood(port, c.clients, c.addresses, c.path, c.token);
    for (const int status : result.statuses)
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), status), c.allowed.end()) << status;
    EXPECT_LT(result.growth, 100u * 1024 * 1024);
    EXPECT_TRUE(result.other_served);
    // Each answered request had its answer; the next case starts with every connection closed.
    EXPECT_NE(std::count_if(result.statuses.begin(), result.statuses.end(), [](int s) { return s != 0; }), 0);
    ASSERT_TRUE(wait_for_connection_threads(0));
  }
  EXPECT_EQ(runtime.threads.body_bytes.load(), 0u);  // every share of the budget was given back
}

TEST_F(LiveServer, LargeBodiesShareOneBudgetThatNeverKeepsALoginOut) {
  options.deadlines.request = 5s;
  const std::uint16_t port = start(free_port());
  const std::string token = login_over(port, "oper", "p2");
  ASSERT_FALSE(token.empty());
  // Changes that announce 4 MiB and send them slowly hold the whole budget.
  std::vector<net::Socket> uploads;
  const auto held = static_cast<int>(kBodyBudgetBytes / kMaxBodyBytes);
  for (int i = 0; i < held; ++i) {
    uploads.push_back(connect_from(port, 20 + i));
    net::send_all(uploads.back(), head_of("/api/wifi/mutate", kMaxBodyBytes, token) + "{\"type\":");
  }
  for (int wait = 0; wait < 300 && runtime.threads.body_bytes.load() < kBodyBudgetBytes; ++wait)
    std::this_thread::sleep_for(10ms);
  ASSERT_EQ(runtime.threads.body_bytes.load(), kBodyBudgetBytes);

  net::Socket over = connect_from(port, 40);
  net::send_all(over, head_of("/api/wifi/mutate", kSmallBodyBytes + 1, token));
  const Reply busy = read_reply(over);
  EXPECT_EQ(status_code(busy), 503);
  EXPECT_EQ(Json::parse(busy.body)["erreur"], kServerBusyText);
  // Small bodies do not draw on it: a login still goes through.
  EXPECT_FALSE(login_over(port, "lect", "p3").empty());
  uploads.clear();
  for (int wait = 0; wait < 300 && runtime.threads.body_bytes.load() > 0; ++wait) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(runtime.threads.body_bytes.load(), 0u);
}

TEST_F(LiveServer, ADeviceThatKeepsFailingIsRefusedBeforeItsBodyIsRead) {
  runtime.state.now_ms = [] { return kStart; };  // the team's invitations are valid at that time
  const std::uint16_t port = start(free_port());
  const auto login_from = [&](int address, const std::string& identifier, const std::string& pin) {
    return send_request_from(
        port, address, json_post("/api/wifi/login", Json{{"identifiant", identifier}, {"pin_hash_hex", pin}}.dump()));
  };
  // Guesses spread over identifiers, known or not, each below its own threshold.
  const std::vector<std::string> identifiers = {"oper", "gestion", "lect", "personne", "inconnu"};
  for (int i = 0; i < kAddressFailuresBeforeThrottle; ++i) {
    EXPECT_EQ(status_code(login_from(60, identifiers[static_cast<std::size_t>(i) % identifiers.size()], "faux")), 401);
  }
  // Now refused from the head alone: the announced body is never waited for.
  net::Socket refused = connect_from(port, 60);
  net::send_all(refused, head_of("/api/wifi/login", 100));
  const Reply throttled = read_reply(refused);
  EXPECT_EQ(status_code(throttled), 429);
  EXPECT_EQ(Json::parse(throttled.body)["erreur"], kThrottledMessage);
  EXPECT_EQ(status_code(login_from(61, "oper", "p2")), 200);  // another device is not concerned

  // Invitation codes: five wrong ones, then the head alone is refused; a right code from a fresh
  // device clears that device's count.
  const auto redeem_from = [&](int address, const std::string& code) {
    return status_code(send_request_from(port, address, json_post("/api/wifi/rejoindre", Json{{"code", code}}.dump())));
  };
  for (int i = 0; i < kFailuresBeforeThrottle; ++i) EXPECT_EQ(redeem_from(62, "00000" + std::to_string(i)), 404);
  EXPECT_EQ(redeem_from(62, "111111"), 429);
  for (int i = 0; i < kFailuresBeforeThrottle - 1; ++i) EXPECT_EQ(redeem_from(63, "00000" + std::to_string(i)), 404);
  EXPECT_EQ(redeem_from(63, "111111"), 200);
  EXPECT_EQ(redeem_from(63, "000009"), 404);  // counted afresh: one failure, not five
  EXPECT_EQ(redeem_from(63, "111111"), 200);
}

}  // namespace
}  // namespace velkor::collab
