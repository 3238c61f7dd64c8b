/*
 * Exercises read_self_check_report on reports shaped {"sondes": [{nom, ok, detail}]}, which
 * all_probes builds from kRequiredProbes so the tests follow that list. The tests check the pass
 * verdict, the text lines produced, a probe dropped from the report, and reports of the wrong
 * shape, which must throw CommandError.
 */
#include "commands/self_check_report.h"

#include <gtest/gtest.h>

#include "common/command_error.h"

using nlohmann::json;
using velkor::commands::kRequiredProbes;
using velkor::commands::read_self_check_report;

namespace {
json all_probes(bool ok_value = true) {
  json probes = json::array();
  for (const auto& name : kRequiredProbes) probes.push_back({{"nom", name}, {"ok", ok_value}, {"detail", "d"}});
  return {{"sondes", probes}};
}
}  // namespace

TEST(SelfCheckReport, PassesOnlyWhenEveryRequiredProbePassed) {
  const auto outcome = read_self_check_report(all_probes());
  EXPECT_TRUE(outcome.passed);
  // One line per required probe plus one more. Status words are padded to one width: "OK" plus
  // five spaces and "ÉCHEC" plus two both take seven characters.
  EXPECT_EQ(outcome.lines.size(), kRequiredProbes.size() + 1);
  EXPECT_EQ(outcome.lines.front(), "OK     origine : d");

  auto one_failed = all_probes();
  one_failed["sondes"][1]["ok"] = false;
  one_failed["sondes"][1]["detail"] = "ouverture refusée";
  const auto failed = read_self_check_report(one_failed);
  EXPECT_FALSE(failed.passed);
  EXPECT_EQ(failed.lines[1], "ÉCHEC  indexeddb : ouverture refusée");
}

TEST(SelfCheckReport, MissingProbeIsAFailure) {
  auto missing = all_probes();
  // Erasing the third entry drops the probe that the expected line names crypto-sha256, so it must
  // be reported absent and fail the whole report.
  missing["sondes"].erase(missing["sondes"].begin() + 2);
  const auto outcome = read_self_check_report(missing);
  EXPECT_FALSE(outcome.passed);
  EXPECT_NE(std::find(outcome.lines.begin(), outcome.lines.end(), "ÉCHEC  crypto-sha256 : sonde absente du rapport"),
            outcome.lines.end());
}

TEST(SelfCheckReport, MalformedReportIsRefused) {
  for (const json& bad : {json::object(), json{{"sondes", "x"}}, json{{"sondes", {{{"nom", 1}, {"ok", true}}}}},
                          json{{"sondes", {{{"nom", "origine"}}}}}}) {
    EXPECT_THROW(read_self_check_report(bad), velkor::common::CommandError) << bad.dump();
  }
}
