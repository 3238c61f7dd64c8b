#pragma once
// Shared by every host command and every server thread: created once at start-up.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "collab/collab_state.h"

namespace velkor::collab {

// Book-keeping of the server's own threads, so that a restart never leaves an old listener
// behind and so that the number of connection threads stays bounded.
struct ServerThreads {
  std::mutex mutex;
  std::condition_variable changed;                    // notified when a thread ends
  bool accepting = false;                             // the server's loop is alive
  int connections = 0;                                // connections open
  std::map<std::string, int> connections_by_address;  // the same, per client address (no zero entries)
  std::atomic<std::uint64_t> generation{0};           // raised by each start; an older accepting thread stops
  std::atomic<std::uint64_t> body_bytes{0};           // declared bytes of the bodies being read and parsed now
};

struct WifiRuntime {
  std::atomic<bool> running{false};  // true while the server accepts connections
  std::mutex state_mutex;            // guards `state`; never held across user interaction
  CollabState state;                 // start values come from CollabState's initialisers
  std::mutex control_mutex;          // serialises server starts
  ServerThreads threads;
};

}  // namespace velkor::collab
