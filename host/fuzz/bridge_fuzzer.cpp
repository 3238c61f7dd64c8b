// Lines of the command bridge, as the stdio transport and the web view hand them to the
// dispatcher. Commands that would touch the machine (save a file, open a link, open a port) are
// replaced by stand-ins that read their arguments the same way and go no further.
#include <cstdint>
#include <sstream>
#include <string>

#include "commands/base64_decoder.h"
#include "commands/command_arguments.h"
#include "commands/command_runner.h"
#include "commands/external_links.h"
#include "common/name_sanitiser.h"
#include "commands/stdio_bridge.h"
#include "fuzz_state.h"

namespace {

using namespace velkor;
using nlohmann::json;

collab::WifiRuntime& runtime() {
  static collab::WifiRuntime instance;
  return instance;
}

commands::Dispatcher& dispatcher() {
  static commands::Dispatcher instance = [] {
    commands::Dispatcher d(runtime());
    d.add_command("enregistrer_fichier_local", [](const json& args) {
      const auto folder = commands::text_argument(args, "dossierApp");
      const auto file = commands::text_argument(args, "nomFichier");
      const auto content = commands::text_argument(args, "contenuBase64");
      commands::boolean_argument(args, "ouvrirApres");
      commands::decode_base64(content);
      return json(common::sanitise_name(folder, common::kDefaultFolderName) + "/" +
                  common::sanitise_name(file, common::kDefaultFileName));
    });
    d.add_command("ouvrir_url_externe", [](const json& args) {
      return json(commands::is_allowed_external_url(commands::text_argument(args, "url")));
    });
    d.add_command("demarrer_serveur_wifi", [](const json& args) {
      commands::port_argument(args, "port");
      return json(commands::text_argument(args, "snapshotJson").size());
    });
    return d;
  }();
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
