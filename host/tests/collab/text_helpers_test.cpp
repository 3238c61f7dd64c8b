/*
 * Checks the small text helpers the host uses on requests and on its state file: percent-decoding,
 * reading one query parameter, UTF-8 repair, lower-casing, trimming, the state file's location and
 * UTC time text. Each test feeds fixed inputs and compares exact byte strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "collab/state_file.h"
#include "collab/time_text.h"
#include "collab/url_decoding.h"
#include "collab/utf8_text.h"

namespace velkor::collab {
namespace {

using Cases = std::vector<std::pair<std::string, std::string>>;

TEST(PercentDecode, FollowsTheDecodingRules) {
  // "+" becomes a space but an encoded plus stays "+", and malformed escapes are kept as written.
  const Cases cases = {
      {"/%2e%2e/secret.txt", "/../secret.txt"},
      {"/a%2Fb", "/a/b"},
      {"/a+b", "/a b"},
      {"/a%2Bb", "/a+b"},  // a decoded "+" stays a plus
      {"/100%", "/100%"},  // nothing follows
      {"/x%4", "/x%4"},    // one character follows
      {"/x%zz", "/x%zz"},  // not hexadecimal
      {"/%C3%A9t%C3%A9", "/\xC3\xA9t\xC3\xA9"},
      {"/%FF", "/\xEF\xBF\xBD"},     // invalid UTF-8 becomes U+FFFD
      {"/%E2%82", "/\xEF\xBF\xBD"},  // truncated sequence: one replacement
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(percent_decode(in), out) << in;
}

// Keys match exactly and case-sensitively; a key with no "=" gives an empty value, and the value
// keeps any later "=".
TEST(QueryParameter, TakesTheFirstExactKey) {
  EXPECT_EQ(query_parameter("identifiant=awa&identifiant=bob", "identifiant"), "awa");
  EXPECT_EQ(query_parameter("x=1&identifiant=J%C3%A9r%C3%B4me+K", "identifiant"), "J\xC3\xA9r\xC3\xB4me K");
  EXPECT_EQ(query_parameter("identifiants=a&Identifiant=b", "identifiant"), "");
  EXPECT_EQ(query_parameter("", "identifiant"), "");
  EXPECT_EQ(query_parameter("identifiant", "identifiant"), "");
  EXPECT_EQ(query_parameter("identifiant=a=b", "identifiant"), "a=b");
}

TEST(Utf8, InvalidSequencesAreReplacedAndLowerCasingCoversAccents) {
  // Each byte of an invalid sequence becomes its own U+FFFD: two bytes give two replacements, the
  // surrogate's three give three.
  EXPECT_EQ(to_valid_utf8("ok\xC0\xAFok"), "ok\xEF\xBF\xBD\xEF\xBF\xBDok");
  EXPECT_EQ(to_valid_utf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
  const Cases lower = {
      {"AWA", "awa"},
      {"\xC3\x89LODIE", "\xC3\xA9lodie"},        // É
      {"\xC5\x92UVRE", "\xC5\x93uvre"},          // Œ
      {"\xD0\x90\xD0\x91", "\xD0\xB0\xD0\xB1"},  // Cyrillic
      {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},  // Greek
      {"d\xC3\x97x", "d\xC3\x97x"},              // × has no case
  };
  for (const auto& [in, out] : lower) EXPECT_EQ(unicode_lower(in), out) << in;
  // Counts characters, not bytes: two accented characters are four bytes.
  EXPECT_EQ(first_characters("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(trim(" \t x y \r\n"), "x y");
}

TEST(StateFile, LivesInTheApplicationFolderUnderASafePackageName) {
  EXPECT_EQ(state_file_under("/data", "com.velkor.ferlando"),
            std::filesystem::path("/data/VELKOR/com.velkor.ferlando/wifi_state.json"));
  // A package name that tries to climb out of the folder falls back to the default name.
  EXPECT_EQ(state_file_under("/data", "../../etc"),
            std::filesystem::path("/data/VELKOR/com.velkor.app/wifi_state.json"));
}

TEST(IsoUtcText, WritesMillisecondsAndZ) {
  // The last three digits of the millisecond count become the fraction: 123 gives ".123".
  EXPECT_EQ(iso_utc_text(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(iso_utc_text(1781049600123), "2026-06-10T00:00:00.123Z");
  EXPECT_EQ(iso_utc_text(951825599999), "2000-02-29T11:59:59.999Z");
}

}  // namespace
}  // namespace velkor::collab
