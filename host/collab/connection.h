#pragma once
// One connection: read its request, answer it, close it.
#include <chrono>
#include <string>

#include "collab/http_message.h"
#include "collab/socket_layer.h"
#include "collab/static_files.h"
#include "collab/wifi_runtime.h"

namespace velkor::collab {

inline constexpr std::chrono::milliseconds kRequestDeadline{10'000};  // the whole request: headers and body
inline constexpr std::chrono::milliseconds kAnswerDeadline{10'000};   // the whole answer

// One deadline for all the reads of a request and one for all the writes of its answer, so that
// a client sending or reading a byte at a time cannot hold a connection thread any longer.
struct ConnectionDeadlines {
  std::chrono::milliseconds request = kRequestDeadline;
  std::chrono::milliseconds answer = kAnswerDeadline;
};

// The answer to one request; API routes run under the state lock, static files never take it.
HttpAnswer answer_request(WifiRuntime& runtime, const HttpRequest& request, const StaticFiles& files);

void serve_connection(WifiRuntime& runtime, net::Socket connection, const std::string& client_address,
                      const StaticFiles& files, const ConnectionDeadlines& deadlines);

}  // namespace velkor::collab
