#pragma once
// The LAN HTTP server: start, stop and status; its connections are served by one event loop
// (connection_loop.h).
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "collab/connection.h"
#include "collab/static_files.h"
#include "collab/wifi_runtime.h"

namespace velkor::collab {

inline constexpr std::uint16_t kDefaultPort = 47820;
inline constexpr int kPortsTried = 10;
inline constexpr std::chrono::milliseconds kAcceptPollInterval{30};
inline constexpr std::chrono::milliseconds kAcceptErrorPause{60};
inline constexpr std::chrono::milliseconds kRefusedSweepInterval{5};
// Open connections at once: an idle one costs a socket and its buffer, not a thread.
inline constexpr int kMaxConnections = 512;
// No single device may hold more connections than this (slow or idle connections).
inline constexpr int kMaxConnectionsPerAddress = 16;
// A refused connection stays open this long at most, so that its short answer is read.
inline constexpr std::chrono::milliseconds kRefusedLinger{1000};

inline constexpr const char* kServerBusyText = "Serveur Wi-Fi occupé : réessayez dans un instant.";
inline constexpr const char* kAddressBusyText =
    "Trop de connexions ouvertes depuis cet appareil : réessayez dans un instant.";

struct ServerOptions {
  StaticFiles files;
  ConnectionDeadlines deadlines;
  int max_connections = kMaxConnections;
  int max_connections_per_address = kMaxConnectionsPerAddress;
};

// Ports tried in turn: the requested one (0 means 47820) and the following ones, ten in all,
// never reaching 65535.
std::vector<std::uint16_t> candidate_ports(std::uint16_t requested);

// Applies the snapshot (when it is JSON) and the state file, then opens the listener and starts
// the accepting thread unless the server already runs. Answers the status text; throws
// common::CommandError with the French text when no port can be opened.
std::string start_server(WifiRuntime& runtime, std::uint16_t port, const std::string& snapshot_json,
                         const ServerOptions& options = {});

// Clears the running flag; the accepting thread notices it within one polling interval.
void stop_server(WifiRuntime& runtime);

// {"actif","instance","ip","port","revision","sessions","url_base"}
std::string server_status(WifiRuntime& runtime);

// Waits until the server's loop of this runtime has ended and its connections are closed (tests, shutdown).
bool wait_for_server_threads(WifiRuntime& runtime, std::chrono::milliseconds timeout);

}  // namespace velkor::collab
