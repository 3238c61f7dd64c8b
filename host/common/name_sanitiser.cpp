/*
 * Reduces a name to a small character set, trims it, applies the platform's naming rules and falls
 * back to a default when nothing usable remains.
 */
#include "common/name_sanitiser.h"

#include "platform/file_system.h"

namespace velkor::common {
namespace {

bool kept_as_is(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
         c == '-' || c == '.';
}

// Length of the well-formed UTF-8 sequence starting at `i`, or 1 for a stray byte.
std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 1;
  // Leads 0xC0 and 0xC1 are excluded and leads above 0xF4 fall through to length 1, so each such
  // byte becomes its own "_".
  if ((lead & 0xE0) == 0xC0 && lead >= 0xC2)
    length = 2;
  else if ((lead & 0xF0) == 0xE0)
    length = 3;
  else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4)
    length = 4;
  // A truncated sequence or a bad continuation byte counts as one stray byte, and the next byte is
  // examined separately; e.g. "é" (C3 A9) gives a single "_".
  if (length == 1 || i + length > text.size()) return 1;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string sanitise_name(std::string_view text, std::string_view default_name) {
  std::string replaced;
  replaced.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (kept_as_is(c)) {
      replaced.push_back(static_cast<char>(c));
      ++i;
    } else {
      replaced.push_back('_');
      i += c < 0x80 ? 1 : utf8_sequence_length(text, i);
    }
  }

  std::string_view name = replaced;
  while (!name.empty() && is_white_space(name.front())) name.remove_prefix(1);
  while (!name.empty() && is_white_space(name.back())) name.remove_suffix(1);
  while (!name.empty() && name.front() == '.') name.remove_prefix(1);
  while (!name.empty() && name.back() == '.') name.remove_suffix(1);

  std::string adapted = platform::adapt_name_to_file_system(name);
  // The ".." check catches sequences left inside the name, such as "a..b", which trimming only
  // removes at the ends.
  if (adapted.empty() || adapted.find("..") != std::string::npos) return std::string(default_name);
  return adapted;
}

}  // namespace velkor::common
