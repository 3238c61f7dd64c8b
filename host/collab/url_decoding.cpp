/*
 * Turns URL-encoded text into valid UTF-8. percent_decode rebuilds bytes from escapes and plus
 * signs, then repairs them through to_valid_utf8; query_parameter splits a query on "&" and "="
 * and decodes the value it finds.
 */
#include "collab/url_decoding.h"

#include "collab/utf8_text.h"

namespace velkor::collab {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // An incomplete or non-hexadecimal escape such as "%4" or "%zz" keeps its "%" as a plain byte,
    // and the characters after it are read normally.
    if (c == '%' && i + 2 < text.size()) {  // two characters must follow
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
      bytes += c;
    } else if (c == '+') {
      bytes += ' ';
    } else {
      bytes += c;
    }
  }
  return to_valid_utf8(bytes);
}

std::string query_parameter(std::string_view query, std::string_view key) {
  std::size_t start = 0;
  // "<=" lets an empty last part, after a trailing "&" or in an empty query, be examined; a part
  // without "=" is all name and yields an empty value.
  while (start <= query.size()) {
    const std::size_t end = std::min(query.find('&', start), query.size());
    const std::string_view part = query.substr(start, end - start);
    const std::size_t equals = part.find('=');
    const std::string_view name = part.substr(0, equals);
    if (name == key) {
      return equals == std::string_view::npos ? std::string() : percent_decode(part.substr(equals + 1));
    }
    start = end + 1;
  }
  return {};
}

}  // namespace velkor::collab
