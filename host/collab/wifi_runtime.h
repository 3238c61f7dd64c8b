#pragma once
// Shared by every host command and every server thread: created once at start-up.
#include <atomic>
#include <mutex>

#include "collab/collab_state.h"

namespace velkor::collab {

struct WifiRuntime {
  std::atomic<bool> running{false};  // true while the server accepts connections
  std::mutex state_mutex;            // guards `state`; never held across user interaction
  CollabState state;                 // start values come from CollabState's initialisers
};

}  // namespace velkor::collab
