#pragma once
// One parsed request and one answer: the only things that travel between the reader, the
// router and the writer.
#include <cstdint>
#include <string>

namespace velkor::collab {

struct HttpRequest {
  std::string method;        // upper case
  std::string path;          // percent-decoded, valid UTF-8
  std::string query;         // raw text after the first "?"
  std::string bearer_token;  // possibly empty
  std::uint64_t declared_length = 0;
  std::string body;
};

struct HttpAnswer {
  int code = 200;
  std::string media_type;
  std::string body;
};

inline constexpr const char* kJsonMediaType = "application/json; charset=utf-8";
inline constexpr const char* kHtmlMediaType = "text/html; charset=utf-8";
inline constexpr const char* kPlainMediaType = "text/plain";

}  // namespace velkor::collab
