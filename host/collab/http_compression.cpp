/*
 * Compresses HTTP answer bodies with zlib's gzip or with brotli, according to the browser's
 * Accept-Encoding, and prefers gzip when both are offered. Both encoders return an empty string on
 * any failure. compress_for_browser treats an empty or non-shrinking result as a signal to send
 * the body uncompressed.
 */
#include "collab/http_compression.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <cstdint>

#include "collab/static_files.h"

namespace velkor::collab {
namespace {

constexpr int kGzipWindowBits = 15 + 16;  // the largest window, with the gzip header and trailer
constexpr int kMemoryLevel = 8;
constexpr int kApiBrotliQuality = 5;

}  // namespace

std::string gzip_encode(std::string_view bytes, int level) {
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, kGzipWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string out;
  // deflateBound gives the worst-case output for one Z_FINISH call, and 32 spare bytes are added.
  // Any result other than Z_STREAM_END, including output that did not fit, yields an empty string.
  out.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  const std::size_t written = stream.total_out;
  deflateEnd(&stream);
  if (result != Z_STREAM_END) return {};
  out.resize(written);
  return out;
}

std::string brotli_encode(std::string_view bytes, int quality) {
  // Empty input yields empty output, which callers cannot tell apart from a failure.
  if (bytes.empty()) return {};
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  std::size_t size = out.size();
  if (out.empty() || !BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                                            reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                                            reinterpret_cast<uint8_t*>(out.data()))) {
    return {};
  }
  out.resize(size);
  return out;
}

HttpAnswer compress_for_browser(HttpAnswer answer, std::string_view accept_encoding) {
  // Prepared static answers, bodies under 1024 bytes and 304 answers are returned untouched,
  // without even the Vary header.
  if (answer.prepared || answer.body.size() < kSmallestCompressedBody || answer.code == 304) return answer;
  const bool large = answer.body.size() > kLargeCompressedBody;
  std::string compressed;
  const char* coding = nullptr;
  if (accepts_coding(accept_encoding, "gzip")) {
    // For example, a 2 MiB body is above kLargeCompressedBody and gets level 1, while a 10 KiB
    // body gets level 6.
    compressed = gzip_encode(answer.body, large ? 1 : 6);
    coding = "gzip";
  } else if (accepts_coding(accept_encoding, "br")) {
    compressed = brotli_encode(answer.body, large ? 1 : kApiBrotliQuality);
    coding = "br";
  }
  // Whether compressed or not, the answer depends on what the browser accepts.
  answer.extra_headers += "Vary: Accept-Encoding\r\n";
  // The compressed bytes are kept only when strictly smaller. A 1500-byte body that compresses to
  // 1500 bytes is sent raw, though it still carries Vary.
  if (coding == nullptr || compressed.empty() || compressed.size() >= answer.body.size()) return answer;
  answer.body = std::move(compressed);
  answer.extra_headers += std::string("Content-Encoding: ") + coding + "\r\n";
  return answer;
}

}  // namespace velkor::collab
