// Only our own pages: a foreign page a phone visits must not read the API through DNS rebinding
// (its Host names its own domain), nor post to it blind (a text/plain or foreign-origin post),
// and what is refused that way never counts against the phone's own user.
#include <cstdlib>

#include "collab/login_throttle.h"
#include "collab/request_admission.h"
#include "live_server.h"

namespace velkor::collab {
namespace {

using namespace testing_support;

// An empty value removes the variable: unsetenv on POSIX, while on Windows _putenv_s with an empty
// value deletes it.
void set_extra_host_names(const char* value) {
#ifdef _WIN32
  _putenv_s(kExtraHostNamesVariable, value);
#else
  if (*value == '\0') {
    unsetenv(kExtraHostNamesVariable);
  } else {
    setenv(kExtraHostNamesVariable, value, 1);
  }
#endif
}

// Clears the extra host names after each test, so no later test sees names set here.
class ForeignPages : public LiveServer {
 protected:
  void TearDown() override {
    set_extra_host_names("");
    LiveServer::TearDown();
  }
};

TEST_F(ForeignPages, OnlyHostsNamingThisServerAreAnswered) {
  // The spaces and capitals in this value, matched below by "velkor-atelier.test", show names are
  // trimmed and compared without regard to case.
  set_extra_host_names(" Velkor-Atelier.test ,atelier.local");
  const std::uint16_t port = start(free_port());
  const std::string p = std::to_string(port);
  // Wraps 65535 to 1, so other_port always differs from the server's port.
  const std::string other_port = std::to_string(port == 65535 ? 1 : port + 1);
  struct Case {
    std::string host_line;  // empty: no Host header
    std::string target;
    int code;
  };
  // Accepted: loopback names in any case, the host's address, the configured names, and no Host at
  // all; refused with 421: a foreign name, any other port, a missing or empty port, another
  // loopback address, and a configured name with a foreign suffix.
  const std::vector<Case> cases = {
      {"Host: 127.0.0.1:" + p, "/api/wifi/info", 200},
      {"Host: localhost:" + p, "/api/wifi/info", 200},
      {"Host: LocalHost:" + p, "/api/wifi/info", 200},
      {"Host: " + runtime.state.address + ":" + p, "/api/wifi/info", 200},
      {"Host: velkor-atelier.test:" + p, "/api/wifi/info", 200},  // a name given by the setting
      {"Host: atelier.local:" + p, "/", 200},
      {"", "/api/wifi/info", 200},  // not a browser
      {"Host: attaquant.example:" + p, "/api/wifi/info", 421},
      {"Host: attaquant.example:" + p, "/api/wifi/salt?identifiant=oper", 421},
      {"Host: attaquant.example:" + p, "/rejoindre-equipe", 421},
      {"Host: 127.0.0.1:" + other_port, "/api/wifi/info", 421},
      {"Host: 127.0.0.1", "/api/wifi/info", 421},
      {"Host: 127.0.0.1:", "/api/wifi/info", 421},
      {"Host: 127.0.0.9:" + p, "/api/wifi/info", 421},  // an address the client did not connect to
      {"Host: velkor-atelier.test.attaquant.example:" + p, "/api/wifi/info", 421},
      {"Host: ", "/api/wifi/info", 421},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host_line + " " + c.target);
    const std::string header = c.host_line.empty() ? "" : c.host_line + "\r\n";
    const Reply reply = send_request(port, "GET " + c.target + " HTTP/1.1\r\n" + header + "\r\n");
    EXPECT_EQ(status_code(reply), c.code);
    // API targets answer the refusal as JSON with an "erreur" field; pages answer it as plain
    // text.
    if (c.code == 421 && c.target.starts_with("/api/")) {
      EXPECT_EQ(Json::parse(reply.body)["erreur"], kUnknownHostMessage);
    }
    if (c.code == 421 && !c.target.starts_with("/api/")) {
      EXPECT_EQ(reply.body, kUnknownHostMessage);
    }
  }
}

// Posts must be JSON (415 otherwise) and, when they carry an Origin, it must be exactly this
// server's http origin (403 otherwise).
TEST_F(ForeignPages, ChangesComeOnlyAsJsonFromOurOwnOrigin) {
  const std::uint16_t port = start(free_port());
  const std::string own = "http://127.0.0.1:" + std::to_string(port);
  const std::string login = Json{{"identifiant", "oper"}, {"pin_hash_hex", "p2"}}.dump();
  // Builds the raw POST with a Content-Length matching the body, after whatever headers the case
  // gives.
  const auto post = [&](const std::string& path, const std::string& headers, const std::string& body) {
    return send_request(port, "POST " + path + " HTTP/1.1\r\n" + headers +
                                  "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  };
  struct Case {
    std::string name;
    std::string path;
    std::string headers;
    std::string body;
    int code;
    std::string error;
  };
  // A missing Content-Type is refused like text/plain, except for a logout with no body; the type
  // is matched without regard to case; "null" and the https scheme on our own address both count
  // as foreign.
  const std::vector<Case> cases = {
      {"text/plain login", "/api/wifi/login", "Content-Type: text/plain\r\n", login, 415, kJsonExpectedMessage},
      {"form login", "/api/wifi/login", "Content-Type: application/x-www-form-urlencoded\r\n", login, 415,
       kJsonExpectedMessage},
      {"login without type", "/api/wifi/login", "", login, 415, kJsonExpectedMessage},
      {"text/plain invitation", "/api/wifi/rejoindre", "Content-Type: text/plain\r\n", R"({"code":"111111"})", 415,
       kJsonExpectedMessage},
      {"text/plain change", "/api/wifi/mutate", "Content-Type: text/plain\r\n", "{}", 415, kJsonExpectedMessage},
      {"logout with a text body", "/api/wifi/logout", "Content-Type: text/plain\r\n", "x", 415, kJsonExpectedMessage},
      {"foreign origin", "/api/wifi/login", "Content-Type: application/json\r\nOrigin: http://attaquant.example\r\n",
       login, 403, kForeignOriginMessage},
      {"opaque origin", "/api/wifi/login", "Content-Type: application/json\r\nOrigin: null\r\n", login, 403,
       kForeignOriginMessage},
      {"our origin over https", "/api/wifi/login",
       "Content-Type: application/json\r\nOrigin: https://127.0.0.1:" + std::to_string(port) + "\r\n", login, 403,
       kForeignOriginMessage},
      {"foreign origin reading the salt", "/api/wifi/rejoindre",
       "Content-Type: application/json\r\nOrigin: http://attaquant.example\r\n", R"({"code":"111111"})", 403,
       kForeignOriginMessage},
      {"our own origin", "/api/wifi/login", "Content-Type: application/json; charset=utf-8\r\nOrigin: " + own + "\r\n",
       login, 200, ""},
      {"type in capitals", "/api/wifi/login", "Content-Type: Application/JSON\r\n", login, 200, ""},
      {"logout without body", "/api/wifi/logout", "", "", 200, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Reply reply = post(c.path, c.headers, c.body);
    EXPECT_EQ(status_code(reply), c.code);
    if (!c.error.empty()) {
      EXPECT_EQ(Json::parse(reply.body)["erreur"], c.error);
    }
  }
  // Code 111111 is sent only by the refused text/plain and foreign-origin posts, so the invitation
  // must still be active.
  EXPECT_EQ(text_field(runtime.state.invitations[0], "statut"), "active");  // no refused request redeemed it
}

// Posts refused for their type or origin are not counted as failed logins or codes, so they cannot
// get the real user throttled.
TEST_F(ForeignPages, RefusedPostsNeverLockTheUserOut) {
  // The clock is fixed at kStart, so the team's invitations are still valid when code 111111 is
  // redeemed below.
  runtime.state.now_ms = [] { return kStart; };  // the team's invitations are valid at that time
  const std::uint16_t port = start(free_port());
  const std::string wrong = Json{{"identifiant", "oper"}, {"pin_hash_hex", "faux"}}.dump();
  const std::string wrong_code = Json{{"code", "000000"}}.dump();
  // What a foreign page in the phone's browser can send blind, many times over.
  for (int i = 0; i < 4 * kFailuresBeforeThrottle; ++i) {
    for (const auto& [path, body] :
         {std::pair{"/api/wifi/login", wrong}, std::pair{"/api/wifi/rejoindre", wrong_code}}) {
      const std::string raw = std::string("POST ") + path +
                              " HTTP/1.1\r\nContent-Type: text/plain\r\nOrigin: http://attaquant.example\r\n" +
                              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
      // These refusals and the later login all go through send_request_from with the same argument
      // 30, so they count as one device.
      EXPECT_NE(status_code(send_request_from(port, 30, raw)), 429);
    }
  }
  // The phone's own user logs in and redeems from that same device.
  const Reply login = send_request_from(
      port, 30, json_post("/api/wifi/login", Json{{"identifiant", "oper"}, {"pin_hash_hex", "p2"}}.dump()));
  EXPECT_EQ(status_code(login), 200);
  const Reply redeem = send_request_from(port, 30, json_post("/api/wifi/rejoindre", Json{{"code", "111111"}}.dump()));
  EXPECT_EQ(status_code(redeem), 200);
  // The server threads share this state, so it is read under the runtime's mutex.
  std::lock_guard lock(runtime.state_mutex);
  // All three failure records are empty, per user, per code and per address.
  EXPECT_TRUE(runtime.state.login_failures.empty());
  EXPECT_TRUE(runtime.state.redeem_failures.empty());
  EXPECT_TRUE(runtime.state.login_address_failures.empty());
}

}  // namespace
}  // namespace velkor::collab
