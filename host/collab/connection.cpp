#include "collab/connection.h"

#include <mutex>

#include "collab/answer_writer.h"
#include "collab/api_answers.h"
#include "collab/collab_service.h"
#include "collab/request_reader.h"
#include "collab/router.h"

namespace velkor::collab {
namespace {

class SocketSource : public ByteSource {
 public:
  explicit SocketSource(const net::Socket& socket) : socket_(socket) {}
  long read_some(char* buffer, std::size_t capacity) override { return net::receive_some(socket_, buffer, capacity); }

 private:
  const net::Socket& socket_;
};

}  // namespace

HttpAnswer answer_request(WifiRuntime& runtime, const HttpRequest& request, const StaticFiles& files) {
  const ApiHandler api = [&runtime](ApiRoute route, const HttpRequest& r) {
    // The answer is composed under the lock and written after it is released, so a slow
    // client never holds up the other requests or the host commands.
    std::lock_guard lock(runtime.state_mutex);
    try {
      return handle_api(runtime.state, route, r);
    } catch (const std::exception&) {
      return refusal(500, "Erreur interne du serveur Wi-Fi local.");
    }
  };
  try {
    return route_request(request, api, files);
  } catch (const std::exception&) {
    return {500, kPlainMediaType, "Internal Server Error"};
  }
}

void serve_connection(WifiRuntime& runtime, net::Socket connection, const StaticFiles& files,
                      std::chrono::milliseconds io_timeout) {
  std::string ignored;
  if (!net::set_non_blocking(connection, false, ignored) || !net::set_io_timeouts(connection, io_timeout)) {
    return;
  }
  SocketSource source(connection);
  const auto request = read_request(source);
  if (!request) return;
  net::send_all(connection, serialize_answer(answer_request(runtime, *request, files)));
}

}  // namespace velkor::collab
