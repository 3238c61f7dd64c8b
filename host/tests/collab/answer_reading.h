#pragma once
// Reading an answer as a browser does, for the tests of served and compressed answers: a header's
// value, and the body once its coding is undone.
#include <brotli/decode.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace velkor::collab::testing_support {

// The value of header `name` in a serialised answer ("" when it has none).
inline std::string header(const std::string& wire, const std::string& name) {
  const std::size_t end = wire.find("\r\n\r\n");
  const std::string key = "\r\n" + name + ": ";
  const std::size_t at = wire.find(key);
  if (at == std::string::npos || at > end) return "";
  const std::size_t start = at + key.size();
  return wire.substr(start, wire.find("\r\n", start) - start);
}

// Large enough for every body the tests send (the snapshots stay under a few megabytes).
inline constexpr std::size_t kMaxDecodedBytes = 8u << 20;

inline std::string gunzipped(std::string_view stream) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) return "<illisible>";
  std::string out(kMaxDecodedBytes, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return result == Z_STREAM_END ? out : "<illisible>";
}

inline std::string unbrotlied(std::string_view stream) {
  std::string out(kMaxDecodedBytes, '\0');
  std::size_t size = out.size();
  if (BrotliDecoderDecompress(stream.size(), reinterpret_cast<const uint8_t*>(stream.data()), &size,
                              reinterpret_cast<uint8_t*>(out.data())) != BROTLI_DECODER_RESULT_SUCCESS) {
    return "<illisible>";
  }
  out.resize(size);
  return out;
}

}  // namespace velkor::collab::testing_support
