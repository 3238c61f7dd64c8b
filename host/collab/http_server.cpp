#include "collab/http_server.h"

#include <deque>
#include <memory>
#include <system_error>
#include <thread>

#include "collab/answer_writer.h"
#include "collab/connection.h"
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

using SteadyClock = std::chrono::steady_clock;

// Connections refused at once get a short answer; the socket then stays open a moment, reading
// and dropping what the client still sends, so that the answer is not lost to a reset caused by
// unread request bytes. Only the accepting thread uses it.
class RefusedConnections {
 public:
  static constexpr std::size_t kMaxKept = 256;

  void refuse(net::Socket connection, const std::string& answer) {
    net::send_now(connection, answer);
    net::shutdown_sending(connection);
    if (kept_.size() >= kMaxKept) kept_.pop_front();
    kept_.push_back({std::move(connection), SteadyClock::now() + kRefusedLinger});
  }

  // Closes those whose client has closed, or whose time is up (at most once per sweep interval).
  void sweep() {
    const auto now = SteadyClock::now();
    if (now < next_sweep_) return;
    next_sweep_ = now + kRefusedSweepInterval;
    char scratch[4096];
    std::erase_if(kept_, [&](Kept& kept) {
      for (int read = 0; read < 16; ++read) {  // a client that keeps sending is cut off by its time
        const long got = net::receive_waiting(kept.socket, scratch, sizeof scratch);
        if (got <= 0) return got != net::kNothingYet || now >= kept.until;
      }
      return now >= kept.until;
    });
  }

  bool empty() const { return kept_.empty(); }

 private:
  struct Kept {
    net::Socket socket;
    SteadyClock::time_point until;
  };
  std::deque<Kept> kept_;
  SteadyClock::time_point next_sweep_;
};

const std::string& busy_answer(int code) {
  static const std::string server_busy =
      serialize_answer({503, "text/plain; charset=utf-8", kServerBusyText, nullptr});
  static const std::string address_busy =
      serialize_answer({429, "text/plain; charset=utf-8", kAddressBusyText, nullptr});
  return code == 503 ? server_busy : address_busy;
}

void end_connection_thread(ServerThreads& threads, const std::string& address) {
  std::lock_guard lock(threads.mutex);
  --threads.connections;
  if (const auto it = threads.connections_by_address.find(address);
      it != threads.connections_by_address.end() && --it->second <= 0) {
    threads.connections_by_address.erase(it);
  }
  threads.changed.notify_all();
}

// 0 when a thread may serve the connection (and is counted), else the status of the refusal.
int admit(ServerThreads& threads, const std::string& address, const ServerOptions& options) {
  std::lock_guard lock(threads.mutex);
  if (threads.connections >= options.max_connections) return 503;
  int& from_address = threads.connections_by_address[address];
  if (from_address >= options.max_connections_per_address) return 429;
  ++from_address;
  ++threads.connections;
  threads.changed.notify_all();
  return 0;
}

// Starts a thread for the connection unless a cap is reached; a refused connection gets its answer at once.
void dispatch_connection(WifiRuntime& runtime, net::Socket connection, const std::string& address,
                         const std::shared_ptr<const ServerOptions>& options, RefusedConnections& refused) {
  ServerThreads& threads = runtime.threads;
  if (const int refusal = admit(threads, address, *options); refusal != 0) {
    refused.refuse(std::move(connection), busy_answer(refusal));
    return;
  }
  try {
    std::thread([&runtime, options, address, socket = std::move(connection)]() mutable {
      serve_connection(runtime, std::move(socket), address, options->files, options->deadlines);
      end_connection_thread(runtime.threads, address);
    }).detach();
  } catch (const std::system_error&) {
    end_connection_thread(threads, address);  // the socket was destroyed with the lambda: closed
  }
}

void accept_loop(WifiRuntime& runtime, net::Socket listener, std::shared_ptr<const ServerOptions> options,
                 std::uint64_t generation) {
  RefusedConnections refused;
  std::string address;
  while (runtime.running.load() && runtime.threads.generation.load() == generation) {
    net::Socket connection;
    switch (net::accept_connection(listener, connection, &address)) {
      case net::AcceptStatus::connection:
        dispatch_connection(runtime, std::move(connection), address, options, refused);
        break;
      case net::AcceptStatus::nothing_waiting:
        // Wakes as soon as a client connects, and at least once per interval to see a stop.
        net::wait_readable(listener, refused.empty() ? kAcceptPollInterval : kRefusedSweepInterval);
        break;
      case net::AcceptStatus::failed:
        std::this_thread::sleep_for(kAcceptErrorPause);
        break;
    }
    if (!refused.empty()) refused.sweep();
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
  // An invalid snapshot (not JSON, too large or too deep) is ignored: the server starts with its state.
  const auto snapshot = parse_bounded(snapshot_json, common::kMaxBridgeRequestBytes);
  if (snapshot && snapshot->is_object()) {
    std::lock_guard lock(runtime.state_mutex);
    apply_snapshot(runtime.state, *snapshot);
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
