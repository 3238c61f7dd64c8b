/*
 * Checks that parse_command_line maps no argument, --bridge-stdio and --self-check to their run
 * modes, and accepts the screenshot file either as the next argument or after an equals sign. It
 * also checks that unknown options and a missing file name get French errors.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

using velkor::app::parse_command_line;
using velkor::app::RunMode;

TEST(CommandLine, ModesAndScreenshot) {
  EXPECT_EQ(parse_command_line({}).mode, RunMode::Window);
  EXPECT_EQ(parse_command_line({"--bridge-stdio"}).mode, RunMode::BridgeStdio);
  const auto check = parse_command_line({"--self-check", "--screenshot", "/tmp/f.png"});
  EXPECT_EQ(check.mode, RunMode::SelfCheck);
  EXPECT_EQ(check.screenshot, "/tmp/f.png");
  EXPECT_EQ(parse_command_line({"--screenshot=/tmp/g.png"}).screenshot, "/tmp/g.png");
  EXPECT_TRUE(check.error.empty());
}

TEST(CommandLine, UsageErrorsAreFrench) {
  EXPECT_EQ(parse_command_line({"--inconnue"}).error, "Option inconnue : --inconnue");
  EXPECT_EQ(parse_command_line({"--screenshot"}).error, "Option --screenshot : nom de fichier manquant.");
  // Two modes given together are refused; only the presence of an error is checked, not its text.
  EXPECT_FALSE(parse_command_line({"--self-check", "--bridge-stdio"}).error.empty());
  EXPECT_FALSE(parse_command_line({"--bridge-stdio", "--screenshot", "x.png"}).error.empty());
}
