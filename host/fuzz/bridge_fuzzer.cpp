// Lines of the command bridge, as the stdio transport and the web view hand them to the
// dispatcher, with every command the dispatcher has, as the program registers them. They run
// over the doubles of this folder (platform_double.cpp, socket_double.cpp): a save finds no
// Documents folder, a link is checked and not opened, the LAN server finds no port; so no
// command, present or to come, touches the machine the fuzzer runs on.
#include <cstdint>
#include <sstream>
#include <string>

#include "commands/command_runner.h"
#include "commands/dispatcher.h"
#include "commands/stdio_bridge.h"
#include "fuzz_state.h"

namespace {

using namespace velkor;

collab::WifiRuntime& runtime() {
  static collab::WifiRuntime instance;
  return instance;
}

commands::Dispatcher& dispatcher() {
  static commands::Dispatcher instance(runtime());
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each input starts from the same state; it has no state file location, so nothing is written.
  static const collab::CollabState kTeam = fuzzing::team_state();
  runtime().state = kTeam;
  const std::string text(reinterpret_cast<const char*>(data), size);
  fuzzing::require_json(commands::run_request_text(dispatcher(), text));

  std::istringstream in(text);
  std::ostringstream out;
  commands::run_stdio_bridge(dispatcher(), in, out);
  std::istringstream replies(out.str());
  for (std::string line; std::getline(replies, line);) fuzzing::require_json(line);
  return 0;
}
