#pragma once
// Reading of the interface's environment report in `--self-check` mode.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velkor::commands {

// What the interface must have probed (ui/platform/autoVerification.ts).
inline const std::vector<std::string> kRequiredProbes = {
    "origine",      "indexeddb",      "crypto-sha256",      "crypto-pbkdf2", "crypto-aes-gcm",
    "localstorage", "sessionstorage", "ressource-integree", "pont-hote",
};

struct SelfCheckOutcome {
  std::vector<std::string> lines;  // one per probe, then a summary
  bool passed = false;             // every required probe reported and passed
};

// `args` is {"sondes": [{"nom", "ok", "detail"}, ...]}; throws common::CommandError when malformed.
SelfCheckOutcome read_self_check_report(const nlohmann::json& args);

}  // namespace velkor::commands
