#pragma once
// Reads exactly one HTTP/1.1 request from a connection.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "collab/http_message.h"

namespace velkor::collab {

inline constexpr std::size_t kReadChunkBytes = 4096;
inline constexpr std::size_t kMaxHeaderBytes = 65535;
inline constexpr std::uint64_t kMaxBodyBytes = 4194304;

// Where the reader's bytes come from (a socket, or a script of chunks in tests).
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Bytes read (> 0), 0 when the peer closed the connection, < 0 on failure or time-out.
  virtual long read_some(char* buffer, std::size_t capacity) = 0;
};

// The request, or nullopt when the connection must be closed without an answer (peer gone,
// time-out, header block too large, no method or no target).
std::optional<HttpRequest> read_request(ByteSource& source);

// The same in two steps, so that a request can be refused before its body is read: the request
// line and headers (the body bytes already received are kept in `received_body`), then the body.
std::optional<HttpRequest> read_request_head(ByteSource& source, std::string& received_body);
void read_request_body(ByteSource& source, HttpRequest& request, std::string received_body);

// "Content-Length" value: optional "+" and decimal digits, else 0; capped at kMaxBodyBytes.
std::uint64_t parse_content_length(std::string_view value);

}  // namespace velkor::collab
