#pragma once
// Every connection of a running server on one thread, over poll (WSAPoll on Windows): requests are
// read and answers written without blocking, so an idle, silent or slow connection costs a socket
// and its buffer, never a thread. Answers are composed by a few worker threads (the API under the
// state lock, static files from memory) and handed back to the loop, which writes them.
#include <cstdint>
#include <memory>
#include <string>

#include "collab/socket_layer.h"
#include "collab/wifi_runtime.h"

namespace velkor::collab {

struct ServerOptions;

inline constexpr int kAnswerWorkers = 4;

// Runs until the running flag clears or a newer start raises the generation, then closes the
// listener, finishes the answers under way and ends. `listener` is non-blocking.
void run_connection_loop(WifiRuntime& runtime, net::Socket listener, std::shared_ptr<const ServerOptions> options,
                         std::uint64_t generation);

}  // namespace velkor::collab
