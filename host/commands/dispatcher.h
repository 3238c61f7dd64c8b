#pragma once
// The host commands by name, independent of the transport (web view bridge, stdio lines).
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "collab/wifi_runtime.h"

namespace velkor::commands {

class Dispatcher {
 public:
  // Receives the JSON arguments object; answers the result (null for "nothing") or throws
  // common::CommandError with the French text.
  using Handler = std::function<nlohmann::json(const nlohmann::json& args)>;

  explicit Dispatcher(collab::WifiRuntime& runtime);

  // Adds a command of the host itself (self-check, start-up measurement). Call before the
  // dispatcher is shared between threads.
  void add_command(std::string name, Handler handler);

  // Runs one command: {"ok": true, "resultat": ...} or {"ok": false, "erreur": "..."}. Never throws.
  nlohmann::json call(const std::string& commande, const nlohmann::json& args) const;

  // Runs a request {"commande": text, "args": object}, as the web view posts it.
  nlohmann::json call_request(const nlohmann::json& request) const;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

nlohmann::json error_reply(const std::string& french_text);

// Serialises a reply for a transport: UTF-8 kept as is, invalid bytes replaced rather than thrown.
std::string reply_text(const nlohmann::json& reply);

}  // namespace velkor::commands
