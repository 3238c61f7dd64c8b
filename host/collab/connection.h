#pragma once
// One connection: read its request, answer it, close it.
#include <chrono>

#include "collab/http_message.h"
#include "collab/socket_layer.h"
#include "collab/static_files.h"
#include "collab/wifi_runtime.h"

namespace velkor::collab {

// The answer to one request; API routes run under the state lock, static files never take it.
HttpAnswer answer_request(WifiRuntime& runtime, const HttpRequest& request, const StaticFiles& files);

void serve_connection(WifiRuntime& runtime, net::Socket connection, const StaticFiles& files,
                      std::chrono::milliseconds io_timeout);

}  // namespace velkor::collab
