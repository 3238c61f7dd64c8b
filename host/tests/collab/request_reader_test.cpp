/*
 * Checks read_request, which pulls one HTTP request out of a ByteSource and returns it as an
 * optional parsed value, and parse_content_length. A scripted source hands out fixed chunks and
 * then reports either end of stream or a failed read, so each test controls exactly how the bytes
 * arrive and how reading ends. The parameterised suite compares method, path, query, bearer token
 * and body for accepted requests and expects no value for dropped ones. The standalone tests cover
 * the header size limit, the read chunk size, reads that fail partway and the body cap.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "collab/request_reader.h"

namespace velkor::collab {
namespace {

// Hands out scripted chunks, then either "peer closed" (0) or a failure (-1, like a time-out).
class ScriptedSource : public ByteSource {
 public:
  // The chunks go into a deque so read_some can consume them from the front; end_result is what
  // every read returns once they run out, 0 (peer closed) by default.
  ScriptedSource(std::vector<std::string> chunks, long end_result = 0)
      : chunks_(chunks.begin(), chunks.end()), end_result_(end_result) {}
  // Serves at most capacity bytes from the front chunk, so one chunk can take several reads, and
  // drops a chunk only once it is fully consumed. Example: capacity 4 and chunks {"abcdef"} give
  // "abcd", then "ef", then end_result on every later call.
  long read_some(char* buffer, std::size_t capacity) override {
    // Counted before the empty check, so reads that return end_result are included in the total.
    ++reads;
    if (chunks_.empty()) return end_result_;
    std::string& next = chunks_.front();
    const std::size_t n = std::min(capacity, next.size());
    next.copy(buffer, n);
    next.erase(0, n);
    if (next.empty()) chunks_.pop_front();
    // Updated only on reads that returned data; tests use it to check the buffer size read_request
    // asks for.
    largest_request = std::max(largest_request, capacity);
    return static_cast<long>(n);
  }
  // Public so tests can check how many times read_request called read_some.
  int reads = 0;
  std::size_t largest_request = 0;

 private:
  std::deque<std::string> chunks_;
  long end_result_;
};

// name becomes the test name suffix. When answered is false, read_request must return no value and
// the remaining fields are not compared.
struct ParseCase {
  const char* name;
  std::vector<std::string> chunks;
  bool answered;
  std::string method, path, query, token, body;
};

class RequestParsing : public testing::TestWithParam<ParseCase> {};

// Each case uses the default end result 0, so a request cut short acts like a peer that closed the
// connection.
TEST_P(RequestParsing, ReadsOrDropsAsExpected) {
  const ParseCase& c = GetParam();
  ScriptedSource source(c.chunks);
  const auto request = read_request(source);
  ASSERT_EQ(request.has_value(), c.answered);
  if (!request) return;
  EXPECT_EQ(request->method, c.method);
  EXPECT_EQ(request->path, c.path);
  EXPECT_EQ(request->query, c.query);
  EXPECT_EQ(request->bearer_token, c.token);
  EXPECT_EQ(request->body, c.body);
}

// The cases split chunks inside tokens and inside the blank-line terminator. They accept a bare LF
// line end and treat Content-Length leniently: trailing garbage means no body, a leading plus is
// accepted, bytes past the length are ignored and a short body is kept. Bearer is matched
// case-insensitively and the token is trimmed, with the last Bearer header winning over a later
// Basic one. The path is percent-decoded. Requests are dropped for a missing target, an empty
// request line or a close before the header end.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestParsing,
    testing::Values(
        ParseCase{"simple_get",
                  {"GET /api/wifi/info HTTP/1.1\r\nHost: x\r\n\r\n"},
                  true,
                  "GET",
                  "/api/wifi/info",
                  "",
                  "",
                  ""},
        ParseCase{"method_upper_cased_and_query_split",
                  {"get /rejoindre-equipe?invite=123456&a=b HTTP/1.1\r\n\r\n"},
                  true,
                  "GET",
                  "/rejoindre-equipe",
                  "invite=123456&a=b",
                  "",
                  ""},
        ParseCase{"headers_in_small_chunks",
                  {"POST /api/wifi/login HT", "TP/1.1\r\nContent-Le", "ngth: 5\r\n\r", "\nhel", "lo"},
                  true,
                  "POST",
                  "/api/wifi/login",
                  "",
                  "",
                  "hello"},
        ParseCase{
            "bare_newline_between_header_lines", {"GET / HTTP/1.1\nHost: x\r\n\r\n"}, true, "GET", "/", "", "", ""},
        ParseCase{"content_length_with_garbage_means_empty_body",
                  {"POST /api/wifi/login HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n{\"a\":1}"},
                  true,
                  "POST",
                  "/api/wifi/login",
                  "",
                  "",
                  ""},
        ParseCase{"content_length_with_plus",
                  {"POST /x HTTP/1.1\r\nContent-Length: +3\r\n\r\nabcdef"},
                  true,
                  "POST",
                  "/x",
                  "",
                  "",
                  "abc"},
        ParseCase{"no_length_means_empty_body", {"POST /x HTTP/1.1\r\n\r\nabcdef"}, true, "POST", "/x", "", "", ""},
        ParseCase{"short_body_used_as_it_is",
                  {"POST /x HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc"},
                  true,
                  "POST",
                  "/x",
                  "",
                  "",
                  "abc"},
        ParseCase{"bearer_token_trimmed",
                  {"GET /api/wifi/snapshot HTTP/1.1\r\nauthorization:   bearer  tok123 \r\n\r\n"},
                  true,
                  "GET",
                  "/api/wifi/snapshot",
                  "",
                  "tok123",
                  ""},
        ParseCase{"basic_scheme_gives_no_token",
                  {"GET / HTTP/1.1\r\nAuthorization: Basic dXNlcjpwYXNz\r\n\r\n"},
                  true,
                  "GET",
                  "/",
                  "",
                  "",
                  ""},
        ParseCase{"later_bearer_replaces_earlier",
                  {"GET / HTTP/1.1\r\nAuthorization: Bearer one\r\nAuthorization: Bearer two\r\nAuthorization: Basic "
                   "x\r\n\r\n"},
                  true,
                  "GET",
                  "/",
                  "",
                  "two",
                  ""},
        ParseCase{"bearer_without_token_ignored",
                  {"GET / HTTP/1.1\r\nAuthorization: Bearer\r\n\r\n"},
                  true,
                  "GET",
                  "/",
                  "",
                  "",
                  ""},
        ParseCase{"percent_decoded_path",
                  {"GET /%2e%2e/secret.txt HTTP/1.1\r\n\r\n"},
                  true,
                  "GET",
                  "/../secret.txt",
                  "",
                  "",
                  ""},
        ParseCase{"missing_target_dropped", {"GET\r\n\r\n"}, false, "", "", "", "", ""},
        ParseCase{"empty_request_line_dropped", {"\r\n\r\n"}, false, "", "", "", "", ""},
        ParseCase{"peer_closes_before_header_end", {"GET / HTTP/1.1\r\nHost: x\r\n"}, false, "", "", "", "", ""}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// Forty filler lines of about 4 KB each make roughly 160 KB of headers with no blank line, far
// over the header limit. The read-count bound shows reading stops near the limit instead of
// draining the whole script, and every read asks for exactly kReadChunkBytes.
TEST(RequestReader, DropsHeaderBlockOverLimitWithoutReadingForever) {
  std::vector<std::string> chunks{"GET / HTTP/1.1\r\n"};
  for (int i = 0; i < 40; ++i) chunks.push_back("X-Filler: " + std::string(4000, 'a') + "\r\n");
  ScriptedSource source(chunks);
  EXPECT_FALSE(read_request(source).has_value());
  EXPECT_LE(source.reads, 18);  // stops soon after 65,535 bytes, not at the end of the script
  EXPECT_EQ(source.largest_request, kReadChunkBytes);
}

// The filler length is the limit minus the prefix and the 4 terminator bytes, so the whole block
// is exactly kMaxHeaderBytes; accepting it shows the limit is inclusive.
TEST(RequestReader, AcceptsHeaderBlockJustUnderLimit) {
  std::string header = "GET / HTTP/1.1\r\nX-Filler: ";
  header += std::string(kMaxHeaderBytes - header.size() - 4, 'a');
  header += "\r\n\r\n";
  ASSERT_EQ(header.size(), kMaxHeaderBytes);
  ScriptedSource source({header});
  EXPECT_TRUE(read_request(source).has_value());
}

// Both sources return -1 after their chunks. Before the header end the request is dropped; after
// it, the 4 of 8 declared body bytes that did arrive become the body.
TEST(RequestReader, FailedReadDuringHeadersDropsButDuringBodyKeepsWhatArrived) {
  ScriptedSource slow_headers({"GET / HTTP/1.1\r\n"}, -1);
  EXPECT_FALSE(read_request(slow_headers).has_value());

  ScriptedSource slow_body({"POST /x HTTP/1.1\r\nContent-Length: 8\r\n\r\nabcd"}, -1);
  const auto request = read_request(slow_body);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->body, "abcd");
}

// The head declares 99,999,999 bytes and 5 MiB follow. Both declared_length and the body are cut
// to kMaxBodyBytes rather than following the declared size.
TEST(RequestReader, BodyIsCappedAtFourMebibytes) {
  const std::string head = "POST /x HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n";
  std::vector<std::string> chunks{head};
  for (int i = 0; i < 5; ++i) chunks.emplace_back(1024 * 1024, 'z');
  ScriptedSource source(chunks);
  const auto request = read_request(source);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->declared_length, kMaxBodyBytes);
  EXPECT_EQ(request->body.size(), kMaxBodyBytes);
}

// Only an optional plus followed by decimal digits counts, and anything else (empty, a lone sign,
// minus, inner space, hex) gives 0. Values above 4194304 are clamped to it. 18446744073709551615
// still fits in 64 bits and is clamped, but 18446744073709551616 overflows and gives 0.
TEST(ContentLength, ParsesOnlyPlainDecimalNumbers) {
  const std::vector<std::pair<std::string, std::uint64_t>> cases = {
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"", 0},
      {"+", 0},
      {"-5", 0},
      {"4 2", 0},
      {"0x10", 0},
      {"4194304", 4194304},
      {"4194305", 4194304},
      {"18446744073709551615", 4194304},
      {"18446744073709551616", 0},
      {"99999999999999999999999", 0},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_content_length(text), expected) << text;
}

}  // namespace
}  // namespace velkor::collab
