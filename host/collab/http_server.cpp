#include "collab/http_server.h"

#include <memory>
#include <system_error>
#include <thread>

#include "collab/connection.h"
#include "collab/json_fields.h"
#include "collab/lan_address.h"
#include "collab/sessions.h"
#include "collab/snapshot.h"
#include "collab/socket_layer.h"
#include "collab/state_file.h"
#include "common/command_error.h"

namespace velkor::collab {
namespace {

using common::CommandError;

void end_connection_thread(ServerThreads& threads) {
  std::lock_guard lock(threads.mutex);
  --threads.connections;
  threads.changed.notify_all();
}

// Starts a thread for the connection unless the cap is reached; a refused connection is closed at once.
void dispatch_connection(WifiRuntime& runtime, net::Socket connection, const std::shared_ptr<const ServerOptions>& options) {
  ServerThreads& threads = runtime.threads;
  {
    std::lock_guard lock(threads.mutex);
    if (threads.connections >= kMaxConnectionThreads) return;  // `connection` closes here
    ++threads.connections;
  }
  try {
    std::thread([&runtime, options, socket = std::move(connection)]() mutable {
      serve_connection(runtime, std::move(socket), options->files, options->io_timeout);
      end_connection_thread(runtime.threads);
    }).detach();
  } catch (const std::system_error&) {
    end_connection_thread(threads);  // the socket was destroyed with the lambda: closed
  }
}

void accept_loop(WifiRuntime& runtime, net::Socket listener, std::shared_ptr<const ServerOptions> options,
                 std::uint64_t generation) {
  while (runtime.running.load() && runtime.threads.generation.load() == generation) {
    net::Socket connection;
    switch (net::accept_connection(listener, connection)) {
      case net::AcceptStatus::connection:
        dispatch_connection(runtime, std::move(connection), options);
        break;
      case net::AcceptStatus::nothing_waiting:
        std::this_thread::sleep_for(kAcceptPollInterval);
        break;
      case net::AcceptStatus::failed:
        std::this_thread::sleep_for(kAcceptErrorPause);
        break;
    }
  }
  listener.close();
  std::lock_guard lock(runtime.threads.mutex);
  runtime.threads.accepting = false;
  runtime.threads.changed.notify_all();
}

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
  threads.changed.wait_for(lock, std::chrono::seconds(2), [&] { return !threads.accepting; });
}

}  // namespace

std::vector<std::uint16_t> candidate_ports(std::uint16_t requested) {
  const std::uint32_t first = requested == 0 ? kDefaultPort : requested;
  const std::uint32_t end = std::min<std::uint32_t>(first + kPortsTried, 65535);
  std::vector<std::uint16_t> ports;
  for (std::uint32_t port = first; port < end; ++port) ports.push_back(static_cast<std::uint16_t>(port));
  return ports;
}

std::string start_server(WifiRuntime& runtime, std::uint16_t port, const std::string& snapshot_json,
                         const ServerOptions& options) {
  std::lock_guard control(runtime.control_mutex);
  const Json snapshot = Json::parse(snapshot_json, nullptr, false);
  if (!snapshot.is_discarded() && snapshot.is_object()) {
    std::lock_guard lock(runtime.state_mutex);
    apply_snapshot(runtime.state, snapshot);
    load_state_file(runtime.state);
  }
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
  }

  const std::uint64_t generation = ++runtime.threads.generation;
  {
    std::lock_guard lock(runtime.threads.mutex);
    runtime.threads.accepting = true;
  }
  runtime.running.store(true);
  try {
    std::thread(accept_loop, std::ref(runtime), std::move(listener), std::make_shared<const ServerOptions>(options),
                generation)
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
