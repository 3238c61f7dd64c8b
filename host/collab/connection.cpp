#include "collab/connection.h"

#include <mutex>

#include "collab/answer_writer.h"
#include "collab/api_answers.h"
#include "collab/collab_service.h"
#include "collab/request_reader.h"
#include "collab/router.h"
#include "collab/state_file.h"

namespace velkor::collab {
namespace {

using SteadyClock = std::chrono::steady_clock;

std::chrono::milliseconds time_left(SteadyClock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
}

// Reads of one request. The first read waits with the time-out set when the connection was
// prepared (the whole deadline); each later one only for what is left of it.
class SocketSource : public ByteSource {
 public:
  SocketSource(const net::Socket& socket, SteadyClock::time_point deadline) : socket_(socket), deadline_(deadline) {}
  long read_some(char* buffer, std::size_t capacity) override {
    if (reads_++ > 0) {
      const auto left = time_left(deadline_);
      if (left.count() <= 0 || !net::set_receive_timeout(socket_, left)) return -1;
    }
    return net::receive_some(socket_, buffer, capacity);
  }

 private:
  const net::Socket& socket_;
  SteadyClock::time_point deadline_;
  int reads_ = 0;
};

// Writes the answer; gives up when the deadline passes (a client reading too slowly).
void send_before(const net::Socket& socket, std::string_view bytes, SteadyClock::time_point deadline) {
  bool first = true;
  while (!bytes.empty()) {
    if (!first) {
      const auto left = time_left(deadline);
      if (left.count() <= 0 || !net::set_send_timeout(socket, left)) return;
    }
    first = false;
    const long sent = net::send_some(socket, bytes);
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

}  // namespace

HttpAnswer answer_request(WifiRuntime& runtime, const HttpRequest& request, const StaticFiles& files) {
  const ApiHandler api = [&runtime](ApiRoute route, const HttpRequest& r) {
    // The body is parsed before the lock is taken, and the answer is composed under the lock and
    // written after it is released, so a slow client never holds up the other requests or the
    // host commands.
    // The state file is written after the lock is released too, but before the answer leaves.
    const auto body = read_api_body(route, r);
    if (!body) return refusal(400, kTooDeepMessage);
    HttpAnswer answer;
    std::optional<StateFileWrite> write;
    {
      std::lock_guard lock(runtime.state_mutex);
      try {
        answer = handle_api(runtime.state, route, r, *body);
      } catch (const std::exception&) {
        answer = refusal(500, "Erreur interne du serveur Wi-Fi local.");
      }
      write = take_state_file_write(runtime.state);
    }
    // An accepted change is answered only once the file holds it: otherwise the client keeps it
    // and sends it again (the same operation is then accepted once the file can be written).
    if (write && !write_state_file(*write) && route == ApiRoute::mutate && answer.code == 200) {
      answer = refusal(503, kNotKeptMessage);
    }
    return answer;
  };
  try {
    return route_request(request, api, files);
  } catch (const std::exception&) {
    return {500, kPlainMediaType, "Internal Server Error"};
  }
}

void serve_connection(WifiRuntime& runtime, net::Socket connection, const std::string& client_address,
                      const StaticFiles& files, const ConnectionDeadlines& deadlines) {
  const auto started = SteadyClock::now();
  if (!net::set_receive_timeout(connection, deadlines.request) || !net::set_send_timeout(connection, deadlines.answer)) {
    return;
  }
  SocketSource source(connection, started + deadlines.request);
  auto request = read_request(source);
  if (!request) return;
  request->client_address = client_address;
  const HttpAnswer answer = answer_request(runtime, *request, files);
  const auto answer_deadline = SteadyClock::now() + deadlines.answer;
  if (answer.prepared) {
    send_before(connection, *answer.prepared, answer_deadline);  // static files: one write from memory
  } else {
    send_before(connection, serialize_answer(answer), answer_deadline);
  }
}

}  // namespace velkor::collab
