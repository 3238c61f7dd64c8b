/*
 * Decodes standard-alphabet base64 by shifting each character's six bits into an accumulator and
 * emitting a byte whenever eight or more bits are held.
 */
#include "commands/base64_decoder.h"

#include "common/command_error.h"

namespace velkor::commands {
namespace {

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool ignored(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

}  // namespace

std::string decode_base64(std::string_view text) {
  std::string bytes;
  // Room for the output of all whole quartets plus a partial one.
  bytes.reserve(text.size() / 4 * 3 + 3);
  unsigned int buffer = 0;
  int buffered_bits = 0;
  for (const char c : text) {
    if (ignored(c)) continue;
    if (c == '=') break;
    const int value = sextet(c);
    if (value < 0) throw common::CommandError(std::string(kInvalidBase64));
    // buffer is unsigned, so the high bits shifted out wrap away without effect; buffered_bits
    // stays below 8 between characters. Three characters give 18 bits, that is two bytes with two
    // bits dropped.
    buffer = (buffer << 6) | static_cast<unsigned int>(value);
    buffered_bits += 6;
    if (buffered_bits >= 8) {
      buffered_bits -= 8;
      bytes.push_back(static_cast<char>((buffer >> buffered_bits) & 0xFF));
    }
  }
  return bytes;
}

}  // namespace velkor::commands
