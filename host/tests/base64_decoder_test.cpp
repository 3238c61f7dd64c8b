/*
 * Tests decode_base64 with the standard alphabet. Decoding stops at the first '=', drops leftover
 * bits when padding is missing, and skips ASCII white space. Any other character raises a
 * CommandError.
 */
#include "commands/base64_decoder.h"

#include <gtest/gtest.h>

#include "common/command_error.h"

using velkor::commands::decode_base64;
using velkor::common::CommandError;

TEST(Base64Decoding, DecodesStandardAlphabetAndStopsAtPadding) {
  EXPECT_EQ(decode_base64("QUJD"), "ABC");
  EXPECT_EQ(decode_base64("QUJD=junk"), "ABC");
  EXPECT_EQ(decode_base64("QUI="), "AB");
  EXPECT_EQ(decode_base64("QQ=="), "A");
  EXPECT_EQ(decode_base64(""), "");
  EXPECT_EQ(decode_base64("+/+/"), std::string("\xfb\xff\xbf", 3));
  EXPECT_EQ(decode_base64("QUJDRA"), "ABCD");  // missing padding: leftover bits dropped
  // Five characters give 30 bits, which is three whole bytes with 6 bits dropped. In "QUJDRA"
  // above, 36 bits give four bytes with 4 dropped.
  EXPECT_EQ(decode_base64("QUJDR"), "ABC");
}

TEST(Base64Decoding, IgnoresLineBreaksAndAsciiWhiteSpace) {
  std::string bytes;
  // i * 7 wraps when cast to char, so the input covers high byte values as well as ASCII.
  for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<char>(i * 7));
  // 300 bytes -> 400 characters, cut every 76 like MIME encoders do.
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // 300 is a multiple of 3, so i + 2 is always in range and the encoding needs no padding.
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) encoded.push_back(alphabet[(v >> s) & 63]);
  }
  std::string wrapped;
  for (std::size_t i = 0; i < encoded.size(); i += 76) wrapped += encoded.substr(i, 76) + "\r\n";
  EXPECT_EQ(decode_base64(wrapped), bytes);
  EXPECT_EQ(decode_base64(" Q U\tJ\fD\n"), "ABC");
}

TEST(Base64Decoding, RefusesForeignCharacters) {
  // Vertical tab is refused even though tab and form feed are skipped. The URL-safe '-' and '_'
  // and bytes above 0x7F are refused too.
  for (const char* bad : {"QU*D", "QUJD-", "QU_D", "QUJ\vD", "QUJD\xc3\xa9"}) {
    try {
      decode_base64(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const CommandError& error) {
      EXPECT_STREQ(error.what(), "Caractère base64 invalide");
    }
  }
}
