// Hostile clients against the real server over loopback: each case was enough, before, to crash
// the program or to shut every phone out.
#include <atomic>
#include <memory>
#include <thread>

#include "live_server.h"

namespace velkor::collab {
namespace {

using namespace std::chrono_literals;
using namespace testing_support;  // the live server and its raw HTTP clients

std::string post(const std::string& path, const std::string& body, const std::string& token = "") {
  std::string head = "POST " + path +
                     " HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                     "\r\n";
  if (!token.empty()) head += "Authorization: Bearer " + token + "\r\n";
  return head + "\r\n" + body;
}

int status_of(const Reply& reply) { return reply.answered ? std::stoi(reply.head.substr(9, 3)) : 0; }

TEST_F(LiveServer, RequestsThatUsedToCrashGetARefusalAndTheServerGoesOn) {
  const std::uint16_t port = start(free_port());
  const std::string token = login_over(port, "oper", "p2");
  const std::string deep(60'000, '[');
  const std::string deep_end(60'000, ']');
  // Within the few kilobytes a login body may have.
  const std::string deep_login(4'000, '[');
  const std::string deep_login_end(4'000, ']');
  struct Case {
    std::string name;
    std::string request;
    int code;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"record nested 60 000 deep",
       post("/api/wifi/mutate",
            R"({"type":"upsert","table":"commandes_ferronnerie",)"
            R"("op_uuid":"deep","record":{"id":"r1","x":)" +
                deep + deep_end + "}}",
            token),
       400, kTooDeepMessage},
      {"login nested 4 000 deep", post("/api/wifi/login", deep_login + deep_login_end), 400, kTooDeepMessage},
      {"op_uuid of 5 000 bytes",
       post("/api/wifi/mutate",
            Json{{"type", "upsert"},
                 {"table", "commandes_ferronnerie"},
                 {"op_uuid", std::string(5000, 'o')},
                 {"record", {{"id", "r1"}}}}
                .dump(),
            token),
       400, "Identifiant trop long (128 caractères au plus)."},
      {"base_version 2^64 - 1",
       post("/api/wifi/mutate",
            R"({"type":"upsert","table":"commandes_ferronnerie","op_uuid":"big",)"
            R"("record":{"id":"r1"},"base_version":18446744073709551615})",
            token),
       400, "Version de base invalide : un entier de 0 à 9007199254740991 est attendu."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Reply reply = send_request(port, c.request);
    EXPECT_EQ(status_of(reply), c.code);
    EXPECT_EQ(Json::parse(reply.body)["erreur"], c.error);
  }
  // Still alive, and nothing of the above reached the data.
  EXPECT_EQ(
      Json::parse(send_request(port, "GET /api/wifi/snapshot HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\n\r\n")
                      .body)["tables"]["commandes_ferronnerie"][0]["version_enregistrement"],
      5);
}

TEST_F(LiveServer, ASlowDripIsCutAtTheRequestDeadlineWhileOthersAreServed) {
  options.deadlines.request = 600ms;
  const std::uint16_t port = start(free_port());
  net::Socket drip = connect_from(port, 7);
  std::atomic<bool> dripping{true};
  // One byte every 50 ms: never silent long enough for a per-read time-out, always within the request.
  std::thread dripper([&] {
    const std::string request = "GET /api/wifi/info HTTP/1.1\r\nX-Lent: " + std::string(200, 'a');
    for (const char c : request) {
      if (!dripping.load() || !net::send_all(drip, std::string(1, c))) break;
      std::this_thread::sleep_for(50ms);
    }
  });
  const auto started = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(100ms);
  // Another phone is served at once in the meantime.
  const auto other_started = std::chrono::steady_clock::now();
  EXPECT_TRUE(send_request(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n").answered);
  EXPECT_LT(std::chrono::steady_clock::now() - other_started, 300ms);

  const Reply cut = read_reply(drip);
  const auto lasted = std::chrono::steady_clock::now() - started;
  dripping.store(false);
  dripper.join();
  EXPECT_FALSE(cut.answered);
  EXPECT_GE(lasted, 550ms);
  EXPECT_LT(lasted, 3s);  // 200 more bytes at this pace would have taken 10 s
}

TEST_F(LiveServer, OneAddressCannotHoldEveryConnection) {
  options.deadlines.request = 5s;
  options.max_connections_per_address = 4;
  const std::uint16_t port = start(free_port());
  std::vector<net::Socket> held;
  for (int i = 0; i < options.max_connections_per_address; ++i) held.push_back(connect_from(port, 9));
  ASSERT_TRUE(wait_for_connection_threads(options.max_connections_per_address));

  net::Socket extra = connect_from(port, 9);
  net::send_all(extra, "GET /api/wifi/info HTTP/1.1\r\n\r\n");
  const Reply refused = read_reply(extra);
  EXPECT_EQ(refused.head.substr(0, 34), "HTTP/1.1 429 Too Many Requests\r\nCo");
  EXPECT_EQ(refused.body, kAddressBusyText);

  // Other devices are served as usual, and the address gets its room back once its connections end.
  const net::Socket other = connect_from(port, 10);
  net::send_all(other, "GET /api/wifi/info HTTP/1.1\r\n\r\n");
  EXPECT_EQ(status_of(read_reply(other)), 200);
  held.clear();
  ASSERT_TRUE(wait_for_connection_threads(0));
  const net::Socket again = connect_from(port, 9);
  net::send_all(again, "GET /api/wifi/info HTTP/1.1\r\n\r\n");
  EXPECT_EQ(status_of(read_reply(again)), 200);
}

TEST_F(LiveServer, StaticFilesAreDecompressedOnceAndServedFromMemory) {
  const auto lookups = std::make_shared<std::atomic<int>>(0);  // counted on the server's threads
  options.files.lookup = [lookups](std::string_view path) -> std::optional<assets::Asset> {
    ++*lookups;
    if (path == "assets/app.js")
      return assets::Asset{"assets/app.js", std::string(200'000, 'j'), "application/javascript; charset=utf-8"};
    return assets::Asset{"index.html", "<html><head></head></html>", "text/html; charset=utf-8"};
  };
  const std::uint16_t port = start(free_port());
  for (int i = 0; i < 3; ++i) {
    const Reply js = send_request(port, "GET /assets/app.js HTTP/1.1\r\n\r\n");
    EXPECT_EQ(js.body.size(), 200'000u);
    EXPECT_NE(js.head.find("Content-Length: 200000\r\n"), std::string::npos);
    const Reply head = send_request(port, "HEAD /assets/app.js HTTP/1.1\r\n\r\n");
    EXPECT_EQ(head.body.size(), 200'000u);  // HEAD gets the same answer, body included
    EXPECT_NE(send_request(port, "GET /equipe HTTP/1.1\r\n\r\n").body.find(std::string(kCollaboratorMarker)),
              std::string::npos);
  }
  EXPECT_EQ(lookups->load(), 2);  // one for the script, one for the index page
}

}  // namespace
}  // namespace velkor::collab
