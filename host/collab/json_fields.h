#pragma once
// Tolerant reading of JSON values that come from the main device or from collaborators.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "collab/collab_state.h"
#include "common/json_limits.h"

namespace velkor::collab {

// Values a POST body may hold when its caller does not say otherwise.
inline constexpr std::size_t kDefaultBodyValues = 20'000;

// The text held by `object[key]`, or an empty text when absent or not a text.
std::string text_field(const Json& object, std::string_view key);

// True only when `object[key]` is the JSON value true.
bool is_true(const Json& object, std::string_view key);

// Numbers the interface reads back exactly (JavaScript's safe integers): 2^53 - 1.
inline constexpr std::uint64_t kMaxSafeInteger = 9'007'199'254'740'991;

// A time in milliseconds since the epoch: a number from 0 to kMaxSafeInteger (a fraction is
// dropped); nullopt when absent, not a number or out of that range.
std::optional<std::int64_t> time_ms_field(const Json& object, std::string_view key);

// The value when it is a non-negative integer.
std::optional<std::uint64_t> non_negative_integer(const Json& value);
std::optional<std::uint64_t> non_negative_integer_field(const Json& object, std::string_view key);

// Compact JSON with keys in ascending byte order; invalid UTF-8 is replaced, never thrown.
std::string compact_text(const Json& value);

// A JSON text read as an object (any number of values); anything else counts as an empty object.
Json body_object(std::string_view body);

// Why a body was not read: nested too deeply, or holding more values than its route allows.
enum class BodyRefusal { none, too_deep, too_many_values };

struct BodyReading {
  Json value = Json::object();  // what body_object gives when `refusal` is none
  BodyRefusal refusal = BodyRefusal::none;
};

// The POST body as body_object reads it; refused, without being parsed, when it is nested too
// deeply or may expand to more than `max_values` values. A NUL byte or anything after the value
// makes it unreadable (an empty object), as any other invalid JSON.
BodyReading read_body(std::string_view body, std::size_t max_values = kDefaultBodyValues);

// A JSON text from the main device or the state file: nullopt when it is not JSON, too large or too deep.
std::optional<Json> parse_bounded(std::string_view text, std::size_t max_bytes,
                                  std::size_t max_values = common::kUnlimitedValues);

}  // namespace velkor::collab
