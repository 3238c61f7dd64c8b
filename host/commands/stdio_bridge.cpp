/*
 * Runs the dispatcher over a line stream: each line is read with a size cap, parsed within the
 * JSON limits, dispatched and answered by one output line echoing the request's id. Oversized or
 * unreadable lines get an error reply with a null id; the loop ends at end of input or when
 * writing fails.
 */
#include "commands/stdio_bridge.h"

#include <limits>
#include <string>

#include "common/json_limits.h"

namespace velkor::commands {

using nlohmann::json;

namespace {

json unreadable(const std::string& reason) {
  json reply = error_reply("Requête JSON illisible : " + reason);
  reply["id"] = nullptr;
  return reply;
}

json answer_line(const Dispatcher& dispatcher, const std::string& line) {
  auto request = common::read_json_limited(line, common::kMaxBridgeRequestBytes);
  if (!request.ok()) return unreadable(request.error);
  json reply = dispatcher.call_request(request.value);
  // The id is echoed whatever its type; a request without one, or one that is not an object, gets
  // null.
  reply["id"] = request.value.is_object() && request.value.contains("id") ? request.value["id"] : json();
  return reply;
}

// One line of at most `max_bytes`; a longer one is skipped to its end and reported as too long.
enum class LineStatus { line, too_long, end };

LineStatus read_line(std::istream& in, std::string& line, std::size_t max_bytes) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  while (true) {
    const auto c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return line.empty() ? LineStatus::end : LineStatus::line;
    }
    if (c == '\n') return LineStatus::line;
    // The check comes before push_back, so a line of exactly max_bytes is kept; one more byte
    // triggers skipping the rest up to the newline.
    if (line.size() >= max_bytes) {
      in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      return LineStatus::too_long;
    }
    line.push_back(static_cast<char>(c));
  }
}

}  // namespace

void run_stdio_bridge(const Dispatcher& dispatcher, std::istream& in, std::ostream& out) {
  std::string line;
  while (true) {
    const LineStatus status = read_line(in, line, common::kMaxBridgeRequestBytes);
    if (status == LineStatus::end) return;
    // Strips one trailing carriage return so CRLF input parses like LF.
    if (status == LineStatus::line && !line.empty() && line.back() == '\r') line.pop_back();
    const json reply = status == LineStatus::too_long
                           ? unreadable("document JSON trop volumineux (plus de " +
                                        std::to_string(common::kMaxBridgeRequestBytes) + " octets)")
                           : answer_line(dispatcher, line);
    out << reply_text(reply) << '\n' << std::flush;
    if (!out) return;  // the reader went away
  }
}

}  // namespace velkor::commands
