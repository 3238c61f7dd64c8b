#pragma once
#include <cstdint>
#include <string>

namespace velkor::collab {

// The instant in UTC as "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string iso_utc_text(std::int64_t epoch_ms);

}  // namespace velkor::collab
