// Over the wire: the snapshot goes gzip-compressed to a browser that accepts it, uncompressed to
// one that does not, uncached either way; a poll with nothing new is answered "inchange".

#include <string>
#include <vector>

#include "answer_reading.h"
#include "live_server.h"

namespace velkor::collab::testing_support {
namespace {

// Matches a whole header line, bounded by CRLF on both sides, so a header that only begins with
// `line` does not count.
bool head_has(const Reply& reply, const std::string& line) {
  return reply.head.find("\r\n" + line + "\r\n") != std::string::npos;
}

class CompressedAnswers : public LiveServer {};

TEST_F(CompressedAnswers, SnapshotIsCompressedOnlyForBrowsersThatAcceptGzip) {
  Json snapshot = team_snapshot(kStart);
  for (int i = 0; i < 300; ++i) {
    snapshot["tables"]["stock_ferronnerie"].push_back(
        {{"id", std::string("s").append(std::to_string(i))}, {"article", "Tube carré 40x40"}});
  }
  // 300 extra stock rows make the snapshot large enough to be compressed when gzip is accepted.
  const Json status = Json::parse(start_server(runtime, 0, snapshot.dump(), options));
  const auto port = status["port"].get<std::uint16_t>();
  const std::string token = login_over(port, "oper", "p2");
  ASSERT_FALSE(token.empty());

  const auto get = [&](const std::string& target, const std::string& accept) {
    std::string request = "GET " + target + " HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\n";
    if (!accept.empty()) request += "Accept-Encoding: " + accept + "\r\n";
    return send_request(port, request + "\r\n");
  };
  // A request without Accept-Encoding gives the uncoded body every later reply is compared with.
  const Reply plain = get("/api/wifi/snapshot", "");
  ASSERT_EQ(status_code(plain), 200);
  const Json whole = Json::parse(plain.body);
  EXPECT_EQ(whole["tables"]["stock_ferronnerie"].size(), 300u);
  EXPECT_EQ(whole["instance"], status["instance"]);

  struct Case {
    const char* accept;
    bool gzip;
  };
  // Only "gzip, deflate" gets gzip; an empty header, deflate alone and gzip at q=0 all get the
  // plain body.
  for (const Case& c :
       std::vector<Case>{{"gzip, deflate", true}, {"", false}, {"deflate", false}, {"gzip;q=0", false}}) {
    SCOPED_TRACE(c.accept);
    const Reply reply = get("/api/wifi/snapshot", c.accept);
    ASSERT_EQ(status_code(reply), 200);
    EXPECT_TRUE(head_has(reply, "Cache-Control: no-store"));
    // Vary is expected on every snapshot reply, coded or not, because the body depends on
    // Accept-Encoding.
    EXPECT_TRUE(head_has(reply, "Vary: Accept-Encoding"));
    EXPECT_EQ(head_has(reply, "Content-Encoding: gzip"), c.gzip);
    // Content-Length must equal the bytes received, which for gzip is the compressed size.
    EXPECT_TRUE(head_has(reply, "Content-Length: " + std::to_string(reply.body.size())));
    EXPECT_EQ(c.gzip ? gunzipped(reply.body) : reply.body, plain.body);
  }

  // Asking for changes since the current revision, with the current instance, gets the short
  // "inchange" answer.
  const std::string since = "/api/wifi/snapshot?depuis=" + std::to_string(whole["revision"].get<std::uint64_t>()) +
                            "&instance=" + whole["instance"].get<std::string>();
  const Reply unchanged = get(since, "gzip, deflate");
  // That short answer is not gzip-coded even though the browser accepts gzip.
  EXPECT_FALSE(head_has(unchanged, "Content-Encoding: gzip"));
  EXPECT_EQ(Json::parse(unchanged.body), (Json{{"inchange", true}, {"ok", true}, {"revision", whole["revision"]}}));
}

}  // namespace
}  // namespace velkor::collab::testing_support
