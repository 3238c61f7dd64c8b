#pragma once
// Tolerant reading of JSON values that come from the main device or from collaborators.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "collab/collab_state.h"

namespace velkor::collab {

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

// A POST body read as JSON; anything else counts as an empty object.
Json body_object(std::string_view body);

// The POST body as body_object reads it, or nullopt when it is nested too deeply to be read safely.
std::optional<Json> read_body(std::string_view body);

// A JSON text from the main device or the state file: nullopt when it is not JSON, too large or too deep.
std::optional<Json> parse_bounded(std::string_view text, std::size_t max_bytes);

}  // namespace velkor::collab
