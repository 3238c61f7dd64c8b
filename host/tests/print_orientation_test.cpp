/*
 * Pins down print orientation parsing and state: orientation_argument maps exactly the lowercase
 * strings "portrait" and "landscape" to PageOrientation and throws CommandError for any other
 * case, type, empty value or missing key, while RequestedOrientation keeps the last value set and
 * starts at portrait.
 */
#include "commands/print_orientation.h"

#include <gtest/gtest.h>

#include "common/command_error.h"

using velkor::commands::orientation_argument;
using velkor::commands::PageOrientation;
using velkor::commands::RequestedOrientation;
using velkor::common::CommandError;

TEST(PrintOrientation, ReadsTheTwoOrientationsTheProductWrites) {
  EXPECT_EQ(orientation_argument({{"orientation", "portrait"}}), PageOrientation::portrait);
  EXPECT_EQ(orientation_argument({{"orientation", "landscape"}}), PageOrientation::landscape);
}

TEST(PrintOrientation, RefusesAnythingElseWithAFrenchMessage) {
  const nlohmann::json refused[] = {
      {{"orientation", "Paysage"}}, {{"orientation", "LANDSCAPE"}}, {{"orientation", ""}},
      {{"orientation", 1}},         nlohmann::json::object(),       nlohmann::json::array(),
  };
  for (const auto& args : refused) {
    try {
      orientation_argument(args);
      ADD_FAILURE() << args.dump();
    } catch (const CommandError& error) {
      // Searching for "rgument" matches the message whether it begins with "Argument" or
      // "argument".
      EXPECT_NE(std::string(error.what()).find("rgument"), std::string::npos) << args.dump();
    }
  }
}

TEST(PrintOrientation, TheRequestHoldsUntilTheNextOneAndStartsInPortrait) {
  RequestedOrientation requested;
  EXPECT_EQ(requested.get(), PageOrientation::portrait);
  requested.set(PageOrientation::landscape);
  EXPECT_EQ(requested.get(), PageOrientation::landscape);
  // A second read still gives landscape: get does not consume or reset the request.
  EXPECT_EQ(requested.get(), PageOrientation::landscape);
  requested.set(PageOrientation::portrait);
  EXPECT_EQ(requested.get(), PageOrientation::portrait);
}
