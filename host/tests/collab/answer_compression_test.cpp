// API answers go gzip-compressed to browsers that accept it, and stay uncached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answer_reading.h"
#include "collab/answer_writer.h"
#include "collab/api_answers.h"
#include "collab/http_compression.h"
#include "collab/json_fields.h"

namespace velkor::collab {
namespace {

using testing_support::header;

using testing_support::gunzipped;
using testing_support::unbrotlied;

// A snapshot-like answer: many records of the same shape (what compresses well).
Json records(int count) {
  // Every row differs only in its index, so the repeated keys and text prefixes are what lets each
  // gzip or br body below come in under a third of the plain one.
  Json rows = Json::array();
  for (int i = 0; i < count; ++i) {
    rows.push_back({{"id", "rec-" + std::to_string(i)},
                    {"client", "Client numéro " + std::to_string(i)},
                    {"montant", 150000 + i}});
  }
  return {{"ok", true}, {"tables", {{"commandes_ferronnerie", rows}}}};
}

TEST(AnswerCompression, BodiesGoCompressedOnlyWhereTheBrowserAcceptsIt) {
  // `varies` is whether "Vary: Accept-Encoding" is expected; only the one-record case expects it
  // absent, together with no coding, so an answer that small is sent as is whatever the browser
  // offers.
  struct Case {
    const char* name;
    int records;
    const char* accept_encoding;
    const char* coding;  // expected Content-Encoding, "" for none
    bool varies;
  };
  // A weight above zero still selects gzip ("gzip;q=0.5"), q=0 refuses it, deflate alone never
  // yields a coding, and when gzip and br are both offered gzip is chosen.
  const std::vector<Case> cases = {
      {"Chromium over plain HTTP", 200, "gzip, deflate", "gzip", true},
      {"large snapshot, fastest level", 40'000, "gzip, deflate", "gzip", true},
      {"gzip with a weight", 200, "deflate, gzip;q=0.5", "gzip", true},
      {"brotli only", 200, "br", "br", true},
      {"both offered: gzip, quicker to make", 200, "gzip, deflate, br", "gzip", true},
      {"no Accept-Encoding", 200, "", "", true},
      {"gzip refused", 200, "gzip;q=0, deflate", "", true},
      {"identity only", 200, "identity", "", true},
      {"small answer", 1, "gzip, deflate", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpAnswer plain = json_answer(200, records(c.records));
    const HttpAnswer sent = compress_for_browser(plain, c.accept_encoding);
    // Headers are read from the serialised bytes, as a browser sees them, not from the HttpAnswer
    // fields.
    const std::string wire = serialize_answer(sent);
    const std::string coding = c.coding;
    EXPECT_EQ(header(wire, "Content-Encoding"), coding);
    EXPECT_EQ(header(wire, "Vary"), c.varies ? "Accept-Encoding" : "");
    EXPECT_EQ(header(wire, "Cache-Control"), "no-store");
    EXPECT_EQ(header(wire, "Content-Type"), "application/json; charset=utf-8");
    // Content-Length must match the body actually sent, which is the compressed size when a coding
    // applies.
    EXPECT_EQ(header(wire, "Content-Length"), std::to_string(sent.body.size()));
    // A coded body must both shrink to under a third of the plain body and decode back to it byte
    // for byte; an uncoded one must be unchanged.
    if (coding == "gzip") {
      EXPECT_LT(sent.body.size(), plain.body.size() / 3);
      EXPECT_EQ(gunzipped(sent.body), plain.body);
    } else if (coding == "br") {
      EXPECT_LT(sent.body.size(), plain.body.size() / 3);
      EXPECT_EQ(unbrotlied(sent.body), plain.body);
    } else {
      EXPECT_EQ(sent.body, plain.body);
    }
  }
}

// A 503 refusal with a 2000-byte body is compressed like any answer but must keep its status line
// and its Retry-After value of 5.
TEST(AnswerCompression, RefusalsKeepTheirStatusAndRetryAfter) {
  const HttpAnswer refused = refusal(503, std::string(2000, 'x'));
  const std::string wire = serialize_answer(compress_for_browser(refused, "gzip"));
  EXPECT_EQ(wire.substr(0, 12), "HTTP/1.1 503");
  EXPECT_EQ(header(wire, "Retry-After"), "5");
  // The body starts just after the first blank line ("\r\n\r\n"), so the 4 is the length of that
  // separator.
  EXPECT_EQ(gunzipped(wire.substr(wire.find("\r\n\r\n") + 4)), refused.body);
}

TEST(AnswerCompression, GzipRoundTripOfArbitraryBytes) {
  std::string bytes;
  // (i * 7919) % 251 stays within 0..250, so every value fits a char, and consecutive bytes jump
  // about, giving input with little repetition.
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 7919) % 251));
  // Levels 1, 6 and 9 must all round-trip the same bytes.
  for (const int level : {1, 6, 9}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(gunzipped(gzip_encode(bytes, level)), bytes);
  }
  // Empty input must round-trip to an empty string too.
  EXPECT_EQ(gunzipped(gzip_encode("", 6)), "");
}

}  // namespace
}  // namespace velkor::collab
