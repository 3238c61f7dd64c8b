/*
 * Starts, reports on and stops the LAN HTTP server of a WifiRuntime. start_server is serialised by
 * control_mutex. It applies a valid snapshot and the state file, binds the first free candidate
 * port or else any port, and records the address, port and a new instance id. It then hands the
 * listener to a detached thread running run_connection_loop. Stopping only clears runtime.running.
 * wait_for_server_threads waits on threads.changed until accepting is false and connections reach
 * zero.
 */
#include "collab/http_server.h"

#include <memory>
#include <system_error>
#include <thread>

#include "collab/connection_loop.h"
#include "collab/json_fields.h"
#include "collab/lan_address.h"
#include "collab/sessions.h"
#include "collab/snapshot.h"
#include "collab/socket_layer.h"
#include "collab/state_file.h"
#include "common/command_error.h"
#include "common/json_limits.h"

namespace velkor::collab {
namespace {

using common::CommandError;

// Each candidate port is tried in order. Port 0 then lets the system pick any free port, and error
// holds the message of the last failure.
net::Socket bind_listener(std::uint16_t requested) {
  std::string error;
  for (const std::uint16_t port : candidate_ports(requested)) {
    net::Socket listener = net::open_tcp_listener(port, error);
    if (listener.valid()) return listener;
  }
  net::Socket listener = net::open_tcp_listener(0, error);
  if (!listener.valid()) throw CommandError("Impossible d'ouvrir le port Wi-Fi local : " + error);
  return listener;
}

void wait_for_previous_accepting_thread(ServerThreads& threads) {
  std::unique_lock lock(threads.mutex);
  // The wait for a loop from an earlier start to clear accepting lasts at most 2 seconds; binding
  // then goes ahead whether or not it finished.
  threads.changed.wait_for(lock, std::chrono::seconds(2), [&] { return !threads.accepting; });
}

}  // namespace

std::vector<std::uint16_t> candidate_ports(std::uint16_t requested) {
  const std::uint32_t first = requested == 0 ? kDefaultPort : requested;
  // For example, a request of 0 gives ports 47820 to 47829. A request of 65530 caps end at 65535
  // and gives only 65530 to 65534.
  const std::uint32_t end = std::min<std::uint32_t>(first + kPortsTried, 65535);
  std::vector<std::uint16_t> ports;
  for (std::uint32_t port = first; port < end; ++port) ports.push_back(static_cast<std::uint16_t>(port));
  return ports;
}

std::string start_server(WifiRuntime& runtime, std::uint16_t port, const std::string& snapshot_json,
                         const ServerOptions& options) {
  std::lock_guard control(runtime.control_mutex);
  // An invalid snapshot (not JSON, too large or too deep) is ignored: the server starts with its state.
  const auto snapshot = parse_bounded(snapshot_json, common::kMaxBridgeRequestBytes);
  if (snapshot && snapshot->is_object()) {
    std::lock_guard lock(runtime.state_mutex);
    apply_snapshot(runtime.state, *snapshot);
    note_snapshot_size(runtime.state, snapshot_json);
    load_state_file(runtime.state);
  }
  // When the server is already running, the snapshot above has still been applied, but no new
  // listener is opened.
  if (runtime.running.load()) return server_status(runtime);

  wait_for_previous_accepting_thread(runtime.threads);
  net::Socket listener = bind_listener(port);
  std::string error;
  const auto bound = net::bound_port(listener, error);
  if (!bound) throw CommandError("Adresse locale indisponible : " + error);
  if (!net::set_non_blocking(listener, true, error)) throw CommandError("Configuration socket impossible : " + error);

  const std::string address = find_lan_address();
  {
    std::lock_guard lock(runtime.state_mutex);
    runtime.state.address = address;
    runtime.state.port = *bound;
    // A new life of the server: phones and the main device holding the old one start again whole.
    runtime.state.ledger.instance = new_instance_id();
  }

  // Each start gets a fresh generation number, which is passed to its loop thread.
  const std::uint64_t generation = ++runtime.threads.generation;
  {
    std::lock_guard lock(runtime.threads.mutex);
    runtime.threads.accepting = true;
  }
  // running is set before the thread is created. If creation throws, both running and accepting
  // are reset before the error is reported.
  runtime.running.store(true);
  try {
    std::thread(run_connection_loop, std::ref(runtime), std::move(listener),
                std::make_shared<const ServerOptions>(options), generation)
        .detach();
  } catch (const std::system_error& failure) {
    runtime.running.store(false);
    std::lock_guard lock(runtime.threads.mutex);
    runtime.threads.accepting = false;
    throw CommandError(std::string("Impossible d'ouvrir le port Wi-Fi local : ") + failure.what());
  }
  return server_status(runtime);
}

void stop_server(WifiRuntime& runtime) { runtime.running.store(false); }

std::string server_status(WifiRuntime& runtime) {
  const bool running = runtime.running.load();
  std::lock_guard lock(runtime.state_mutex);
  const CollabState& state = runtime.state;
  return compact_text({
      {"actif", running},
      {"instance", state.ledger.instance},
      {"ip", state.address},
      {"port", state.port},
      {"url_base", running ? "http://" + state.address + ":" + std::to_string(state.port) : std::string()},
      {"sessions", active_sessions(state, state.now_ms())},
      {"revision", state.revision},
  });
}

bool wait_for_server_threads(WifiRuntime& runtime, std::chrono::milliseconds timeout) {
  std::unique_lock lock(runtime.threads.mutex);
  return runtime.threads.changed.wait_for(
      lock, timeout, [&] { return !runtime.threads.accepting && runtime.threads.connections == 0; });
}

}  // namespace velkor::collab
