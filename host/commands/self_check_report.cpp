/*
 * Turns the interface's probe list into report lines and a pass flag: one line per reported probe,
 * one failure line per required probe missing from the list, then a summary line. Malformed input
 * throws before any outcome is returned.
 */
#include "commands/self_check_report.h"

#include <algorithm>

#include "common/command_error.h"

namespace velkor::commands {

SelfCheckOutcome read_self_check_report(const nlohmann::json& args) {
  // find is only called on an object; for anything else the iterator is set to end, so the single
  // check below refuses it.
  const auto probes = args.is_object() ? args.find("sondes") : args.end();
  if (!args.is_object() || probes == args.end() || !probes->is_array()) {
    throw common::CommandError("Argument « sondes » invalide : liste attendue.");
  }
  SelfCheckOutcome outcome;
  std::size_t failures = 0;
  for (const auto& probe : *probes) {
    if (!probe.is_object() || !probe.value("nom", nlohmann::json()).is_string() ||
        !probe.value("ok", nlohmann::json()).is_boolean()) {
      throw common::CommandError("Argument « sondes » invalide : chaque sonde a un « nom » et un « ok ».");
    }
    const auto name = probe["nom"].get<std::string>();
    const bool ok = probe["ok"].get<bool>();
    const auto detail_value = probe.value("detail", nlohmann::json());
    const std::string detail = detail_value.is_string() ? detail_value.get<std::string>() : "";
    outcome.lines.push_back(std::string(ok ? "OK     " : "ÉCHEC  ") + name + " : " + detail);
    if (!ok) ++failures;
  }
  for (const auto& required : kRequiredProbes) {
    // Every probe was validated above, so each has a string "nom"; a probe reported twice still
    // counts as reported.
    const bool reported =
        std::any_of(probes->begin(), probes->end(), [&](const auto& probe) { return probe["nom"] == required; });
    if (!reported) {
      outcome.lines.push_back("ÉCHEC  " + required + " : sonde absente du rapport");
      ++failures;
    }
  }
  outcome.passed = failures == 0;
  // total counts every probe line, missing-probe lines included, before the summary is added; e.g.
  // nine reported probes with one failing give "1 sonde(s) en échec sur 9".
  const auto total = std::to_string(outcome.lines.size());
  outcome.lines.push_back(outcome.passed ? "Auto-vérification réussie : " + total + " sondes sur " + total + "."
                                         : "Auto-vérification en échec : " + std::to_string(failures) +
                                               " sonde(s) en échec sur " + total + ".");
  return outcome;
}

}  // namespace velkor::commands
