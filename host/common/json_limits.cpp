/*
 * Pre-scans JSON text with cheap character passes that skip string contents, refusing it on size,
 * depth, value count or a NUL byte before nlohmann::json parses it. Each failure fills
 * JsonReading::error with French text rather than throwing.
 */
#include "common/json_limits.h"

namespace velkor::common {

namespace {

// Calls `on_char` with each character of `text` that stands outside a string (the quotes that
// open strings excepted), until it returns false.
template <typename OnChar>
void for_each_char_outside_strings(std::string_view text, OnChar on_char) {
  // escaped carries a backslash over to the next character, so an escaped quote inside a string
  // does not close it.
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
      continue;
    }
    if (!on_char(c)) return;
  }
}

}  // namespace

std::size_t json_depth(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  for_each_char_outside_strings(text, [&](char c) {
    switch (c) {
      case '[':
      case '{':
        // Only a new maximum is tested against the limit, which stops the scan early; e.g. with
        // limit 2, "[[[" returns 3.
        if (++depth > deepest) {
          deepest = depth;
          if (deepest > limit) return false;
        }
        break;
      case ']':
      case '}':
        // A stray closing bracket does not wrap the unsigned depth below zero; malformed text is
        // left to the parser.
        if (depth > 0) --depth;
        break;
      default: break;
    }
    return true;
  });
  return deepest;
}

std::size_t json_value_bound(std::string_view text, std::size_t limit) {
  std::size_t values = 1;
  for_each_char_outside_strings(text, [&](char c) {
    if (c == ',' || c == '[' || c == '{') {
      // values starts at 1 for the root; e.g. "[1,2]" gives 3.
      if (++values > limit) return false;
    }
    return true;
  });
  return values;
}

bool has_nul_byte(std::string_view text) { return text.find('\0') != std::string_view::npos; }

JsonReading read_json_limited(std::string_view text, std::size_t max_bytes, std::size_t max_depth,
                              std::size_t max_values) {
  JsonReading reading;
  if (text.size() > max_bytes) {
    reading.error = "document JSON trop volumineux (plus de " + std::to_string(max_bytes) + " octets)";
    return reading;
  }
  if (json_depth(text, max_depth) > max_depth) {
    reading.error = "document JSON trop imbriqué (plus de " + std::to_string(max_depth) + " niveaux)";
    return reading;
  }
  if (json_value_bound(text, max_values) > max_values) {
    reading.error = "document JSON trop fourni (plus de " + std::to_string(max_values) + " valeurs)";
    return reading;
  }
  if (has_nul_byte(text)) {
    reading.error = "document JSON invalide (caractère nul)";
    return reading;
  }
  // Parser errors are caught and their what() text is stored as the error.
  try {
    reading.value = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    reading.error = error.what();
  }
  return reading;
}

}  // namespace velkor::common
