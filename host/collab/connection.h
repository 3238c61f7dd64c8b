#pragma once
// What a connection may cost in time and memory, and the answer to one request.
#include <chrono>
#include <cstdint>
#include <string>

#include "collab/http_message.h"
#include "collab/socket_layer.h"
#include "collab/static_files.h"
#include "collab/wifi_runtime.h"

namespace velkor::collab {

// The whole request, headers and body. It moves together with the phone's wait for an answer
// (DELAI_REQUETE_MS in ui/collab/client/apiWifi.ts): the information answer gives it to the page
// as "delai_requete_ms", and the page waits that long (10 s with a main device that does not say).
inline constexpr std::chrono::milliseconds kRequestDeadline{10'000};
inline constexpr std::chrono::milliseconds kAnswerDeadline{10'000};  // an answer's first bytes, and its least time
// Past kAnswerDeadline, an answer may go on as long as the client reads at least this fast: a phone
// on a busy Wi-Fi gets a large snapshot whole, a client that stops reading is cut off.
inline constexpr std::uint64_t kAnswerMinimumBytesPerSecond = 64 * 1024;
// Declared bytes of the bodies over a few kilobytes being read and parsed at once, all connections
// together; past it a request is refused (503) before its body is read. A parsed body costs a few
// times its size (its values are bounded by their route).
inline constexpr std::uint64_t kBodyBudgetBytes = 24 * 1024 * 1024;
// After a refusal sent before the body was read, what the client still sends is read and dropped
// this long at most, so that it sees the answer rather than a reset.
inline constexpr std::chrono::milliseconds kRefusalDrain{500};

// One deadline for all the reads of a request and one for the writes of its answer, so that a
// client sending or reading a byte at a time cannot hold its connection any longer.
struct ConnectionDeadlines {
  std::chrono::milliseconds request = kRequestDeadline;
  std::chrono::milliseconds answer = kAnswerDeadline;
  std::uint64_t answer_bytes_per_second = kAnswerMinimumBytesPerSecond;
};

// The time an answer of `bytes` may take: the base deadline, plus what the minimum rate allows.
std::chrono::milliseconds answer_time_allowed(std::uint64_t bytes, const ConnectionDeadlines& deadlines);

// The answer to one request; API routes run under the state lock, static files never take it.
HttpAnswer answer_request(WifiRuntime& runtime, const HttpRequest& request, const StaticFiles& files);

}  // namespace velkor::collab
