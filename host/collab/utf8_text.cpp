/*
 * Decodes UTF-8 one code point at a time with decode_at, which every public function here uses,
 * and re-encodes with append_code_point, so to_valid_utf8 and unicode_lower emit U+FFFD for
 * invalid input. Lower-casing maps code points one-to-one through fixed ranges, with one special
 * case that expands to two code points.
 */
#include "collab/utf8_text.h"

#include <cstdint>
#include <optional>

namespace velkor::collab {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Receives code points from decode_at or the lower-case table, so never above U+10FFFF and never a
// surrogate; the cut-offs 0x80, 0x800 and 0x10000 choose one to four bytes.
void append_code_point(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one code point at `pos`. On an invalid sequence answers U+FFFD and consumes the
// maximal valid prefix (at least one byte), as browsers do.
char32_t decode_at(std::string_view s, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  char32_t cp = 0;
  // Allowed range of the first continuation byte. It is narrowed for E0 and F0 to refuse overlong
  // forms, for ED to refuse surrogates and for F4 to stop at U+10FFFF, then reset to 80–BF for the
  // later bytes.
  std::uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    ++pos;
    return kReplacement;
  }
  std::size_t i = pos + 1;
  for (std::size_t k = 1; k < length; ++k, ++i) {
    if (i >= s.size()) {
      pos = i;
      return kReplacement;
    }
    const std::uint8_t b = byte(i);
    // pos is left on the offending byte, so that byte starts the next decode: E2 82 followed by
    // "A" gives U+FFFD then "A".
    if (b < low || b > high) {
      pos = i;
      return kReplacement;
    }
    low = 0x80;
    high = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
  }
  pos = i;
  return cp;
}

bool in(char32_t cp, char32_t first, char32_t last) { return cp >= first && cp <= last; }

// Simple (one-to-one) lower-case mapping for the scripts a workshop's identifiers use.
char32_t lower_code_point(char32_t cp) {
  if (in(cp, 'A', 'Z')) return cp + 32;
  // Below 0xC0 only A–Z change. In the paired ranges that follow, capitals sit on even (or odd)
  // code points, with the small letter one above.
  if (cp < 0xC0) return cp;
  if (in(cp, 0xC0, 0xDE) && cp != 0xD7) return cp + 32;
  // U+0130 is left out here because unicode_lower expands it into two code points.
  if (in(cp, 0x100, 0x137) && cp % 2 == 0 && cp != 0x130) return cp + 1;
  if (in(cp, 0x139, 0x148) && cp % 2 == 1) return cp + 1;
  if (in(cp, 0x14A, 0x177) && cp % 2 == 0) return cp + 1;
  if (cp == 0x178) return 0xFF;
  if (in(cp, 0x179, 0x17E) && cp % 2 == 1) return cp + 1;
  if (in(cp, 0x1CD, 0x1DC) && cp % 2 == 1) return cp + 1;
  if (in(cp, 0x1DE, 0x1EF) && cp % 2 == 0) return cp + 1;
  if (in(cp, 0x1F8, 0x21F) && cp % 2 == 0) return cp + 1;
  if (cp == 0x386) return 0x3AC;
  if (in(cp, 0x388, 0x38A)) return cp + 37;
  if (cp == 0x38C) return 0x3CC;
  if (in(cp, 0x38E, 0x38F)) return cp + 63;
  if (in(cp, 0x391, 0x3AB) && cp != 0x3A2) return cp + 32;
  if (in(cp, 0x400, 0x40F)) return cp + 80;
  if (in(cp, 0x410, 0x42F)) return cp + 32;
  if (in(cp, 0x460, 0x481) && cp % 2 == 0) return cp + 1;
  if (in(cp, 0x48A, 0x4BF) && cp % 2 == 0) return cp + 1;
  if (in(cp, 0x1E00, 0x1E95) && cp % 2 == 0) return cp + 1;
  if (cp == 0x1E9E) return 0xDF;
  if (in(cp, 0x1EA0, 0x1EFF) && cp % 2 == 0) return cp + 1;
  if (in(cp, 0xFF21, 0xFF3A)) return cp + 32;
  return cp;
}

}  // namespace

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) append_code_point(out, decode_at(bytes, pos));
  return out;
}

std::string unicode_lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t cp = decode_at(text, pos);
    if (cp == 0x130) {  // capital I with dot: "i" followed by the combining dot
      append_code_point(out, 'i');
      append_code_point(out, 0x307);
    } else {
      append_code_point(out, lower_code_point(cp));
    }
  }
  return out;
}

std::string first_characters(std::string_view text, std::size_t max_characters) {
  std::size_t pos = 0;
  // Each decode_at call counts as one character, an invalid sequence included; the cut is made in
  // the original bytes, just after the last sequence consumed.
  for (std::size_t count = 0; count < max_characters && pos < text.size(); ++count) decode_at(text, pos);
  return std::string(text.substr(0, pos));
}

std::string trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(kSpace);
  // Empty or all-white-space input gives an empty text.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kSpace);
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace velkor::collab
