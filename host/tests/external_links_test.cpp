/*
 * Tests is_allowed_external_url, which admits only https addresses on two exact hosts followed by
 * a slash. It also tests ouvrir_url_externe, which refuses any other address with a CommandError
 * and hands an allowed one to the system opener. On Windows, FakeOpener swaps the shell's https
 * handler for a recorder; elsewhere, a fake opener placed on PATH writes its arguments to a file.
 * The recorded text must equal the address plus a newline, showing that nothing split or rewrote
 * it.
 */
#include "commands/external_links.h"

#include <gtest/gtest.h>

#include "common/command_error.h"
#include "test_support.h"

using velkor::commands::is_allowed_external_url;
using velkor::commands::ouvrir_url_externe;
using velkor::testing::ScopedEnv;
using velkor::testing::TempDir;

TEST(ExternalLinkAllowList, OnlyWhatsAppAndPublisherOverHttps) {
  for (const char* allowed : {"https://wa.me/242061234567?text=Bonjour%20%C3%A9quipe", "https://wa.me/",
                              "https://velkor.com/", "https://velkor.com/aide?x=1"}) {
    EXPECT_TRUE(is_allowed_external_url(allowed)) << allowed;
  }
  // Refused: plain http, an upper-case scheme, lookalike hosts, a host with no slash after it, an
  // allowed address inside a path, a leading space, other schemes and empty text.
  for (const char* refused :
       {"http://wa.me/242", "HTTPS://wa.me/242", "https://wa.me.evil.example/", "https://velkor.com.evil.example/",
        "https://velkor.com", "https://evil.example/https://wa.me/", " https://wa.me/242", "file:///etc/passwd",
        "javascript:alert(1)", "velkor://app/", ""}) {
    EXPECT_FALSE(is_allowed_external_url(refused)) << refused;
  }
}

#ifdef _WIN32
// The shell's handler of "https" addresses is replaced by a recorder for these tests.
class ExternalLinkOpening : public ::testing::Test {
 protected:
  TempDir tools;
  std::filesystem::path record = tools.path() / "args.txt";
};

TEST_F(ExternalLinkOpening, RefusedAddressStartsNothing) {
  velkor::testing::FakeOpener opener(record);
  EXPECT_THROW(ouvrir_url_externe("http://wa.me/242"), velkor::common::CommandError);
  // Finding no record after a short wait shows the opener was never launched.
  EXPECT_EQ(velkor::testing::wait_for_file(record, std::chrono::milliseconds(300)), std::nullopt);
}

TEST_F(ExternalLinkOpening, AllowedAddressReachesTheDefaultApplicationUntouchedWithoutCommandInterpreter) {
  velkor::testing::FakeOpener opener(record);
  // "&", "|", "^", "<" and ">" would be read by cmd.exe; through the shell they stay characters.
  const std::string url = "https://wa.me/242?text=a&b|c^d<e>f";
  ouvrir_url_externe(url);
  EXPECT_EQ(velkor::testing::wait_for_file(record), url + "\n");
}
#else
class ExternalLinkOpening : public ::testing::Test {
 protected:
  TempDir tools;
  std::filesystem::path record = tools.path() / "args.txt";
  void SetUp() override { velkor::testing::install_fake_opener(tools.path() / "bin", record); }
};

TEST_F(ExternalLinkOpening, RefusedAddressStartsNothing) {
  ScopedEnv path{{"PATH", (tools.path() / "bin").string()}};
  try {
    ouvrir_url_externe("http://wa.me/242");
    FAIL() << "plain HTTP accepted";
  } catch (const velkor::common::CommandError& error) {
    EXPECT_EQ(error.what(), velkor::commands::kUrlRefused);
  }
  EXPECT_EQ(velkor::testing::wait_for_file(record, std::chrono::milliseconds(300)), std::nullopt);
}

TEST_F(ExternalLinkOpening, AllowedAddressReachesTheOpenerAsOneUntouchedArgument) {
  ScopedEnv path{{"PATH", (tools.path() / "bin").string()}};
  // The semicolon, $( ), & and | would act if a shell read the address; as one argument they stay
  // characters, and no pwned file appears.
  const std::string url = "https://wa.me/242?text=a;b $(touch pwned) & c|d";
  ouvrir_url_externe(url);
  EXPECT_EQ(velkor::testing::wait_for_file(record), url + "\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(ExternalLinkOpening, MissingOpenerIsReportedWithSystemText) {
  // PATH points to a folder without an opener, so the launch fails and the system's message
  // follows the French prefix.
  ScopedEnv path{{"PATH", (tools.path() / "vide").string()}};
  try {
    ouvrir_url_externe("https://velkor.com/");
    FAIL() << "no error without an opener";
  } catch (const velkor::common::CommandError& error) {
    EXPECT_EQ(std::string(error.what()), "Ouverture externe impossible : No such file or directory");
  }
}
#endif
