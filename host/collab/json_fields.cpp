/*
 * Lenient readers for JSON from the main device or from collaborators: a missing or mistyped value
 * gives an empty text, false or nullopt instead of throwing. The parsing helpers first run cheap
 * depth, value-count and NUL-byte checks on the raw text, then parse with nlohmann with exceptions
 * turned off, so bad input ends as a discarded value rather than an exception.
 */
#include "collab/json_fields.h"

#include "common/json_limits.h"

namespace velkor::collab {

std::string text_field(const Json& object, std::string_view key) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

bool is_true(const Json& object, std::string_view key) {
  if (!object.is_object()) return false;
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

std::optional<std::uint64_t> non_negative_integer(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  // Signed integers are accepted when non-negative; for example, -1 gives nullopt.
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  }
  return std::nullopt;
}

std::optional<std::int64_t> time_ms_field(const Json& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  if (const auto whole = non_negative_integer(*it)) {
    // An integer above 2^53 - 1 is rejected rather than clamped.
    if (*whole > kMaxSafeInteger) return std::nullopt;
    return static_cast<std::int64_t>(*whole);
  }
  if (!it->is_number_float()) return std::nullopt;  // a negative integer
  const double value = it->get<double>();
  // Written so that NaN fails both comparisons.
  if (!(value >= 0.0 && value <= static_cast<double>(kMaxSafeInteger))) return std::nullopt;
  // The fraction is truncated, so 1700000000123.7 becomes 1700000000123.
  return static_cast<std::int64_t>(value);
}

std::optional<std::uint64_t> non_negative_integer_field(const Json& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  return non_negative_integer(*it);
}

std::string compact_text(const Json& value) {
  // nlohmann's object is an ordered std::map, so keys come out in byte order.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

BodyReading read_body(std::string_view body, std::size_t max_values) {
  // A refused body is never parsed and comes back as an empty object with its reason.
  if (common::json_depth(body) > common::kMaxJsonDepth) return {Json::object(), BodyRefusal::too_deep};
  if (common::json_value_bound(body, max_values) > max_values) return {Json::object(), BodyRefusal::too_many_values};
  // A NUL byte gives the default reading, an empty object with refusal none, so it counts as
  // unreadable rather than refused.
  if (common::has_nul_byte(body)) return {};
  Json parsed = Json::parse(body.begin(), body.end(), nullptr, false);
  // Valid JSON that is not an object, such as an array, also gives an empty object.
  if (parsed.is_discarded() || !parsed.is_object()) return {};
  return {std::move(parsed), BodyRefusal::none};
}

std::optional<Json> parse_bounded(std::string_view text, std::size_t max_bytes, std::size_t max_values) {
  if (text.size() > max_bytes || common::json_depth(text) > common::kMaxJsonDepth) return std::nullopt;
  if (common::json_value_bound(text, max_values) > max_values || common::has_nul_byte(text)) return std::nullopt;
  Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

// With kUnlimitedValues only excessive depth can cause a refusal, and the refusal reason is
// dropped here.
Json body_object(std::string_view body) { return read_body(body, common::kUnlimitedValues).value; }

}  // namespace velkor::collab
