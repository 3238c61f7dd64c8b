#pragma once
// Limits on every JSON text the host reads from outside (API bodies, bridge requests, snapshots,
// the state file). A tree is built, copied, written and destroyed by recursion, so a document
// nested deeper than a few levels is refused before it is parsed; and a parsed value costs far
// more memory than its text ("{}," is 3 bytes, an empty object dozens), so the number of values a
// text may expand to is counted before it is parsed too.
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velkor::common {

inline constexpr std::size_t kMaxJsonDepth = 64;
inline constexpr std::size_t kMaxBridgeRequestBytes = 64 * 1024 * 1024;  // a snapshot with its images
inline constexpr std::size_t kUnlimitedValues = std::numeric_limits<std::size_t>::max();

// Deepest nesting of arrays and objects in `text` (brackets inside strings do not count). Stops
// counting at `limit + 1`, so the answer is exact up to `limit`.
std::size_t json_depth(std::string_view text, std::size_t limit = kMaxJsonDepth);

// An upper bound of the number of values `text` parses to (each "," and each "[" or "{" outside
// strings may start one more value, plus the root). Stops counting past `limit`.
std::size_t json_value_bound(std::string_view text, std::size_t limit = kUnlimitedValues);

// The reader stops at a NUL byte as if the text ended there: a text holding one is refused
// (valid JSON never does; inside strings it must be written \u0000).
bool has_nul_byte(std::string_view text);

struct JsonReading {
  nlohmann::json value;  // discarded when `error` is not empty
  std::string error;     // French, without a leading capital: callers put it after their own prefix
  bool ok() const { return error.empty(); }
};

// Parses `text` when it is at most `max_bytes` long, nested at most `max_depth` levels, holds at
// most `max_values` values and no NUL byte.
JsonReading read_json_limited(std::string_view text, std::size_t max_bytes, std::size_t max_depth = kMaxJsonDepth,
                              std::size_t max_values = kUnlimitedValues);

}  // namespace velkor::common
