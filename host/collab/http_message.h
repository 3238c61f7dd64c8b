#pragma once
// One parsed request and one answer: the only things that travel between the reader, the
// router and the writer.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velkor::collab {

struct HttpRequest {
  std::string method;        // upper case
  std::string path;          // percent-decoded, valid UTF-8
  std::string query;         // raw text after the first "?"
  std::string bearer_token;  // possibly empty
  std::uint64_t declared_length = 0;
  std::string body;
  std::string client_address;   // the peer's IPv4 address in dotted decimal, empty when unknown
  std::string accept_encoding;  // "Accept-Encoding" as sent (static files choose their encoding)
  std::string if_none_match;    // "If-None-Match" as sent (a cached page asks whether it changed)
  // "Host", "Origin" and "Content-Type" as sent (trimmed; the last one of each wins); absent when not sent.
  std::optional<std::string> host;
  std::optional<std::string> origin;
  std::optional<std::string> content_type;
};

struct HttpAnswer {
  int code = 200;
  std::string media_type;
  std::string body;
  // The complete answer (status line, headers and body) serialised once and shared: static files
  // kept in memory. When set, it is what goes on the wire and `body` stays empty.
  std::shared_ptr<const std::string> prepared{};
  std::string cache_control = "no-store";
  // Header lines sent after Cache-Control, each "Name: value" ended by CR LF (static files' ETag,
  // Content-Encoding, Vary).
  std::string extra_headers{};
  // Seconds a client should wait before trying again, sent as "Retry-After" with 429 and 503
  // (kDefaultRetryAfterSeconds when 0).
  int retry_after_seconds = 0;
};

inline constexpr int kDefaultRetryAfterSeconds = 5;

inline constexpr const char* kJsonMediaType = "application/json; charset=utf-8";
inline constexpr const char* kHtmlMediaType = "text/html; charset=utf-8";
inline constexpr const char* kPlainMediaType = "text/plain";

}  // namespace velkor::collab
