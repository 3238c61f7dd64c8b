#include "commands/stdio_bridge.h"

#include <string>

namespace velkor::commands {

using nlohmann::json;

namespace {

json answer_line(const Dispatcher& dispatcher, const std::string& line) {
  json request;
  try {
    request = json::parse(line);
  } catch (const json::exception& error) {
    json reply = error_reply(std::string("Requête JSON illisible : ") + error.what());
    reply["id"] = nullptr;
    return reply;
  }
  json reply = dispatcher.call_request(request);
  reply["id"] = request.is_object() && request.contains("id") ? request["id"] : json();
  return reply;
}

}  // namespace

void run_stdio_bridge(const Dispatcher& dispatcher, std::istream& in, std::ostream& out) {
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out << reply_text(answer_line(dispatcher, line)) << '\n' << std::flush;
    if (!out) return;  // the reader went away
  }
}

}  // namespace velkor::commands
