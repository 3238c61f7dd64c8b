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

// The value when it is a non-negative integer.
std::optional<std::uint64_t> non_negative_integer(const Json& value);
std::optional<std::uint64_t> non_negative_integer_field(const Json& object, std::string_view key);

// Compact JSON with keys in ascending byte order; invalid UTF-8 is replaced, never thrown.
std::string compact_text(const Json& value);

// A POST body read as JSON; anything else counts as an empty object.
Json body_object(std::string_view body);

}  // namespace velkor::collab
