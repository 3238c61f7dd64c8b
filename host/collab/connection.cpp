#include "collab/connection.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "collab/answer_writer.h"
#include "collab/api_answers.h"
#include "collab/collab_service.h"
#include "collab/http_compression.h"
#include "collab/router.h"
#include "collab/state_file.h"

namespace velkor::collab {

HttpAnswer answer_request(WifiRuntime& runtime, const HttpRequest& request, const StaticFiles& files) {
  const ApiHandler api = [&runtime](ApiRoute route, const HttpRequest& r) {
    // The body is parsed before the lock is taken, and the answer is composed under the lock and
    // written after it is released, so a slow client never holds up the other requests or the
    // host commands.
    // The state file is written after the lock is released too, but before the answer leaves.
    HttpAnswer refused;
    const auto body = read_api_body(route, r, &refused);
    if (!body) return refused;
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
    // Compressed after the lock is released: other requests never wait for it.
    return compress_for_browser(std::move(answer), r.accept_encoding);
  };
  try {
    return route_request(request, api, files);
  } catch (const std::exception&) {
    return {500, kPlainMediaType, "Internal Server Error"};
  }
}

std::chrono::milliseconds answer_time_allowed(std::uint64_t bytes, const ConnectionDeadlines& deadlines) {
  const std::uint64_t rate = std::max<std::uint64_t>(deadlines.answer_bytes_per_second, 1);
  return deadlines.answer + std::chrono::milliseconds(bytes * 1000 / rate);
}

}  // namespace velkor::collab
