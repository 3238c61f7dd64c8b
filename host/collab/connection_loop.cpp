#include "collab/connection_loop.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "collab/answer_writer.h"
#include "collab/collab_service.h"
#include "collab/connection.h"
#include "collab/http_server.h"
#include "collab/request_admission.h"
#include "collab/request_reader.h"
#include "collab/router.h"

namespace velkor::collab {
namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// While answers are being composed the loop looks for them this often (no other wake-up is needed).
constexpr milliseconds kAnswerPollInterval{2};

milliseconds until(SteadyClock::time_point deadline) {
  return std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(deadline - SteadyClock::now()));
}

// A share of the bodies' budget, given back when the request is done.
class BodyReservation {
 public:
  explicit BodyReservation(std::atomic<std::uint64_t>& in_flight) : in_flight_(in_flight) {}
  BodyReservation(const BodyReservation&) = delete;
  BodyReservation& operator=(const BodyReservation&) = delete;
  ~BodyReservation() { in_flight_.fetch_sub(bytes_); }

  bool take(std::uint64_t bytes) {
    std::uint64_t current = in_flight_.load();
    do {
      if (current + bytes > kBodyBudgetBytes) return false;
    } while (!in_flight_.compare_exchange_weak(current, current + bytes));
    bytes_ = bytes;
    return true;
  }

 private:
  std::atomic<std::uint64_t>& in_flight_;
  std::uint64_t bytes_ = 0;
};

// The bytes already received, served to the request reader as if from the socket.
class ReceivedBytes : public ByteSource {
 public:
  explicit ReceivedBytes(std::string_view bytes) : bytes_(bytes) {}
  long read_some(char* buffer, std::size_t capacity) override {
    const std::size_t n = std::min(capacity, bytes_.size());
    if (n == 0) return 0;
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return static_cast<long>(n);
  }
  // What the reader has not taken (body bytes past the chunk that ended the head).
  std::string_view rest() const { return bytes_; }

 private:
  std::string_view bytes_;
};

// Answers composed by a few threads, handed back to the loop by connection number.
class AnswerWorkers {
 public:
  explicit AnswerWorkers(int count) {
    for (int i = 0; i < count; ++i) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;  // fewer workers; with none, the loop composes answers itself
      }
    }
  }
  ~AnswerWorkers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
  }

  void submit(std::uint64_t id, std::function<std::string()> job) {
    if (threads_.empty()) {
      std::string bytes = job();
      std::lock_guard lock(mutex_);
      done_.emplace_back(id, std::move(bytes));
      return;
    }
    {
      std::lock_guard lock(mutex_);
      jobs_.emplace_back(id, std::move(job));
    }
    wake_.notify_one();
  }

  std::vector<std::pair<std::uint64_t, std::string>> take_done() {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::uint64_t, std::string>> done;
    done.swap(done_);
    return done;
  }

 private:
  void work() {
    while (true) {
      std::pair<std::uint64_t, std::function<std::string()>> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      std::string bytes = job.second();
      std::lock_guard lock(mutex_);
      done_.emplace_back(job.first, std::move(bytes));
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::deque<std::pair<std::uint64_t, std::function<std::string()>>> jobs_;
  std::vector<std::pair<std::uint64_t, std::string>> done_;
  std::vector<std::thread> threads_;
};

// Connections refused at once get a short answer; the socket then stays open a moment, reading
// and dropping what the client still sends, so that the answer is not lost to a reset caused by
// unread request bytes.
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
  static const std::string server_busy = serialize_answer({503, "text/plain; charset=utf-8", kServerBusyText, nullptr});
  static const std::string address_busy =
      serialize_answer({429, "text/plain; charset=utf-8", kAddressBusyText, nullptr});
  return code == 503 ? server_busy : address_busy;
}

enum class Phase {
  head,       // reading the request line and headers
  body,       // reading the body
  answering,  // a worker composes the answer
  writing,    // writing the answer
  draining,   // after a refusal sent before the body: reading and dropping what still comes
};

struct Connection {
  std::uint64_t id = 0;
  net::Socket socket;
  std::string address;  // the client's
  std::string local;    // the one the client connected to
  Phase phase = Phase::head;
  std::string received;  // the head, then the body
  std::optional<HttpRequest> request;
  std::unique_ptr<BodyReservation> reservation;
  SteadyClock::time_point request_deadline;
  std::string out;
  std::size_t sent = 0;
  SteadyClock::time_point write_started;
  bool drain_after_writing = false;
  SteadyClock::time_point drain_until;
  bool done = false;
};

class ConnectionLoop {
 public:
  ConnectionLoop(WifiRuntime& runtime, net::Socket listener, std::shared_ptr<const ServerOptions> options,
                 std::uint64_t generation)
      : runtime_(runtime),
        listener_(std::move(listener)),
        options_(std::move(options)),
        generation_(generation),
        workers_(kAnswerWorkers) {}

  void run() {
    while (true) {
      const bool accepting = runtime_.running.load() && runtime_.threads.generation.load() == generation_;
      if (!accepting) {
        listener_.close();
        // Requests not read in full are dropped; answers under way are finished.
        for (auto& c : connections_) {
          if (c.phase == Phase::head || c.phase == Phase::body || c.phase == Phase::draining) c.done = true;
        }
        close_finished();
        if (connections_.empty()) break;
      }
      wait_and_serve(accepting);
      collect_answers();
      expire();
      close_finished();
      if (!refused_.empty()) refused_.sweep();
    }
    std::lock_guard lock(runtime_.threads.mutex);
    runtime_.threads.accepting = false;
    runtime_.threads.changed.notify_all();
  }

 private:
  void wait_and_serve(bool accepting) {
    std::vector<net::PollEntry> entries;
    std::vector<Connection*> owners;
    if (accepting) entries.push_back({listener_.handle(), true, false});
    bool answers_pending = false;
    auto next = SteadyClock::now() + (refused_.empty() ? kAcceptPollInterval : kRefusedSweepInterval);
    for (auto& c : connections_) {
      const bool reading = c.phase == Phase::head || c.phase == Phase::body || c.phase == Phase::draining;
      if (c.phase == Phase::answering) answers_pending = true;
      if (c.phase == Phase::head || c.phase == Phase::body) next = std::min(next, c.request_deadline);
      if (c.phase == Phase::draining) next = std::min(next, c.drain_until);
      if (c.phase == Phase::writing) next = std::min(next, write_deadline(c));
      if (!reading && c.phase != Phase::writing) continue;
      entries.push_back({c.socket.handle(), reading, c.phase == Phase::writing});
      owners.push_back(&c);
    }
    milliseconds timeout = until(next);
    if (answers_pending) timeout = std::min(timeout, kAnswerPollInterval);
    if (!net::poll_sockets(entries, timeout)) {
      std::this_thread::sleep_for(kAcceptErrorPause);
      return;
    }
    std::size_t first = 0;
    if (accepting) {
      first = 1;
      if (entries[0].readable) accept_waiting();
    }
    for (std::size_t i = first; i < entries.size(); ++i) {
      Connection& c = *owners[i - first];
      if (c.done) continue;
      if (c.phase == Phase::writing && (entries[i].writable || entries[i].closed))
        write_some(c);
      else if (entries[i].readable || entries[i].closed)
        read_some(c);
    }
  }

  void accept_waiting() {
    for (int accepted = 0; accepted < 64; ++accepted) {
      net::Socket socket;
      std::string address;
      const auto status = net::accept_connection(listener_, socket, &address);
      if (status == net::AcceptStatus::nothing_waiting) return;
      if (status == net::AcceptStatus::failed) {
        std::this_thread::sleep_for(kAcceptErrorPause);
        return;
      }
      if (const int refusal = admit(address); refusal != 0) {
        refused_.refuse(std::move(socket), busy_answer(refusal));
        continue;
      }
      std::string ignored;
      Connection c;
      c.id = ++last_id_;
      c.local = net::local_address(socket);
      if (!net::set_non_blocking(socket, true, ignored)) {
        release(address);
        continue;
      }
      c.socket = std::move(socket);
      c.address = std::move(address);
      c.request_deadline = SteadyClock::now() + options_->deadlines.request;
      connections_.push_back(std::move(c));
    }
  }

  // 0 when the connection may be served (and is counted), else the status of the refusal.
  int admit(const std::string& address) {
    ServerThreads& threads = runtime_.threads;
    std::lock_guard lock(threads.mutex);
    if (threads.connections >= options_->max_connections) return 503;
    int& from_address = threads.connections_by_address[address];
    if (from_address >= options_->max_connections_per_address) return 429;
    ++from_address;
    ++threads.connections;
    threads.changed.notify_all();
    return 0;
  }

  void release(const std::string& address) {
    ServerThreads& threads = runtime_.threads;
    std::lock_guard lock(threads.mutex);
    --threads.connections;
    if (const auto it = threads.connections_by_address.find(address);
        it != threads.connections_by_address.end() && --it->second <= 0) {
      threads.connections_by_address.erase(it);
    }
    threads.changed.notify_all();
  }

  void read_some(Connection& c) {
    char chunk[kReadChunkBytes];
    for (int reads = 0; reads < 16; ++reads) {  // then the other connections get their turn
      const long got = net::receive_nonblocking(c.socket, chunk, sizeof chunk);
      if (got == net::kNothingYet) return;
      if (got <= 0) {
        peer_stopped(c);
        return;
      }
      if (c.phase == Phase::draining) continue;
      c.received.append(chunk, static_cast<std::size_t>(got));
      if (c.phase == Phase::head && !head_progress(c)) return;
      if (c.phase == Phase::body && c.received.size() >= c.request->declared_length) {
        finish_body(c);
        return;
      }
      if (c.phase != Phase::head && c.phase != Phase::body) return;
    }
  }

  // The peer closed its side, or the connection failed: a request without its full head gets no
  // answer; a body shorter than declared is used as it is.
  void peer_stopped(Connection& c) {
    if (c.phase == Phase::body) {
      finish_body(c);
    } else {
      c.done = true;
    }
  }

  // False when the connection changed phase or ended.
  bool head_progress(Connection& c) {
    if (c.received.find("\r\n\r\n") == std::string::npos) {
      if (c.received.size() > kMaxHeaderBytes) c.done = true;
      return !c.done;
    }
    ReceivedBytes bytes(c.received);
    std::string body;
    auto request = read_request_head(bytes, body);
    if (!request) {
      c.done = true;
      return false;
    }
    body.append(bytes.rest());
    request->client_address = c.address;
    const auto route = api_route_for(request->method, request->path);
    c.reservation = std::make_unique<BodyReservation>(runtime_.threads.body_bytes);
    auto early = refuse_from_head(*request, route, c.local);
    // Small bodies are bounded by the connection caps already; the budget is for the large ones,
    // so that uploads in progress never keep a login out.
    if (!early && request->declared_length > kSmallBodyBytes && !c.reservation->take(request->declared_length)) {
      early = refusal_for(request->path, 503, kServerBusyText);
    }
    if (early) {
      start_writing(c, serialize_answer(*early), true);
      return false;
    }
    c.request = std::move(request);
    c.received = std::move(body);
    c.phase = Phase::body;
    if (c.received.size() >= c.request->declared_length) {
      finish_body(c);
      return false;
    }
    return true;
  }

  std::optional<HttpAnswer> refuse_from_head(const HttpRequest& head, std::optional<ApiRoute> route,
                                             const std::string& connection_address) {
    ServerNames names;
    {
      std::lock_guard lock(runtime_.state_mutex);
      names = server_names(runtime_.state.address, connection_address, runtime_.state.port);
      if (auto refused = refuse_before_body(head, route, names)) return refused;
      if (route) return refuse_before_reading(runtime_.state, *route, head);
    }
    return std::nullopt;
  }

  void finish_body(Connection& c) {
    if (c.request->declared_length > 0) {
      if (c.received.size() > c.request->declared_length) c.received.resize(c.request->declared_length);
      c.request->body = std::move(c.received);
    }
    c.received.clear();
    c.phase = Phase::answering;
    auto request = std::make_shared<HttpRequest>(std::move(*c.request));
    c.request.reset();
    WifiRuntime& runtime = runtime_;
    const std::shared_ptr<const ServerOptions> options = options_;
    workers_.submit(c.id, [&runtime, options, request] {
      const HttpAnswer answer = answer_request(runtime, *request, options->files);
      return answer.prepared ? *answer.prepared : serialize_answer(answer);
    });
  }

  void collect_answers() {
    for (auto& [id, bytes] : workers_.take_done()) {
      for (auto& c : connections_) {
        if (c.id != id) continue;
        c.reservation.reset();  // the body is parsed and gone
        start_writing(c, std::move(bytes), false);
        break;
      }
    }
  }

  void start_writing(Connection& c, std::string bytes, bool drain_after) {
    c.out = std::move(bytes);
    c.sent = 0;
    c.phase = Phase::writing;
    c.write_started = SteadyClock::now();
    c.drain_after_writing = drain_after;
    write_some(c);
  }

  // The answer may take the base deadline plus the time its bytes read so far earned at the
  // minimum rate: a steady reader gets it whole, one that stops is cut off.
  SteadyClock::time_point write_deadline(const Connection& c) const {
    const std::uint64_t rate = std::max<std::uint64_t>(options_->deadlines.answer_bytes_per_second, 1);
    return c.write_started + options_->deadlines.answer + milliseconds(c.sent * 1000 / rate);
  }

  void write_some(Connection& c) {
    while (c.sent < c.out.size()) {
      const long sent = net::send_nonblocking(c.socket, std::string_view(c.out).substr(c.sent));
      if (sent == net::kNothingYet) return;
      if (sent <= 0) {
        c.done = true;  // write errors end the connection
        return;
      }
      c.sent += static_cast<std::size_t>(sent);
    }
    c.out.clear();
    if (c.drain_after_writing) {
      net::shutdown_sending(c.socket);
      c.phase = Phase::draining;
      c.drain_until = SteadyClock::now() + kRefusalDrain;
    } else {
      c.done = true;
    }
  }

  void expire() {
    const auto now = SteadyClock::now();
    for (auto& c : connections_) {
      if (c.done) continue;
      if (c.phase == Phase::head && now >= c.request_deadline) c.done = true;   // silent or slow: no answer
      if (c.phase == Phase::body && now >= c.request_deadline) finish_body(c);  // answered with what came
      if (c.phase == Phase::draining && now >= c.drain_until) c.done = true;
      if (c.phase == Phase::writing && now >= write_deadline(c)) c.done = true;
    }
  }

  void close_finished() {
    for (auto it = connections_.begin(); it != connections_.end();) {
      if (!it->done) {
        ++it;
        continue;
      }
      it->socket.close();
      release(it->address);
      it = connections_.erase(it);
    }
  }

  WifiRuntime& runtime_;
  net::Socket listener_;
  std::shared_ptr<const ServerOptions> options_;
  std::uint64_t generation_;
  AnswerWorkers workers_;
  RefusedConnections refused_;
  std::list<Connection> connections_;
  std::uint64_t last_id_ = 0;
};

}  // namespace

void run_connection_loop(WifiRuntime& runtime, net::Socket listener, std::shared_ptr<const ServerOptions> options,
                         std::uint64_t generation) {
  ConnectionLoop(runtime, std::move(listener), std::move(options), generation).run();
}

}  // namespace velkor::collab
