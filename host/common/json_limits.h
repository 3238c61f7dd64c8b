#pragma once
// Limits on every JSON text the host reads from outside (API bodies, bridge requests, snapshots,
// the state file). A tree is built, copied, written and destroyed by recursion, so a document
// nested deeper than a few levels is refused before it is parsed.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velkor::common {

inline constexpr std::size_t kMaxJsonDepth = 64;
inline constexpr std::size_t kMaxBridgeRequestBytes = 64 * 1024 * 1024;  // a snapshot with its images

// Deepest nesting of arrays and objects in `text` (brackets inside strings do not count). Stops
// counting at `limit + 1`, so the answer is exact up to `limit`.
std::size_t json_depth(std::string_view text, std::size_t limit = kMaxJsonDepth);

struct JsonReading {
  nlohmann::json value;  // discarded when `error` is not empty
  std::string error;     // French, without a leading capital: callers put it after their own prefix
  bool ok() const { return error.empty(); }
};

// Parses `text` when it is at most `max_bytes` long and nested at most `max_depth` levels.
JsonReading read_json_limited(std::string_view text, std::size_t max_bytes, std::size_t max_depth = kMaxJsonDepth);

}  // namespace velkor::common
