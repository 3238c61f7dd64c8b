#pragma once
// Bodies sent compressed to browsers that accept it ("Accept-Encoding"). Chromium and WebKit offer
// only gzip and deflate over plain HTTP, so gzip is what a phone gets; brotli where the browser
// offers it and gzip is refused.
#include <string>
#include <string_view>

#include "collab/http_message.h"

namespace velkor::collab {

// Smaller bodies gain less than the headers cost.
inline constexpr std::size_t kSmallestCompressedBody = 1024;
// Above this size an answer is compressed at the fastest level: a whole snapshot of a large
// workshop must not keep the phone waiting longer than the bytes it saves.
inline constexpr std::size_t kLargeCompressedBody = 1024 * 1024;

// A gzip stream (RFC 1952) of the bytes at zlib's `level` (1 to 9); empty when it fails.
std::string gzip_encode(std::string_view bytes, int level);

// A brotli stream of the bytes at `quality` (0 to 11); empty when it fails.
std::string brotli_encode(std::string_view bytes, int quality);

// An API answer as it goes to this browser: compressed when its body is at least
// kSmallestCompressedBody and the browser accepts gzip (or brotli), with "Content-Encoding" and
// "Vary: Accept-Encoding"; unchanged otherwise.
HttpAnswer compress_for_browser(HttpAnswer answer, std::string_view accept_encoding);

}  // namespace velkor::collab
