#include "common/name_sanitiser.h"

#include <gtest/gtest.h>

using velkor::common::kDefaultFileName;
using velkor::common::kDefaultFolderName;
using velkor::common::sanitise_name;

struct SanitiseCase {
  std::string input;
  std::string expected;
};

void PrintTo(const SanitiseCase& c, std::ostream* out) { *out << '"' << c.input << "\" -> \"" << c.expected << '"'; }

class FileNameSanitising : public ::testing::TestWithParam<SanitiseCase> {};

TEST_P(FileNameSanitising, GivesSafeName) {
  EXPECT_EQ(sanitise_name(GetParam().input, kDefaultFileName), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileNameSanitising,
    ::testing::Values(SanitiseCase{"rapport.pdf", "rapport.pdf"},
                      SanitiseCase{"../rapport.pdf", "_rapport.pdf"},    // "/" replaced, leading dots removed
                      SanitiseCase{"..pdf", "pdf"},
                      SanitiseCase{"a..b", "document-velkor.pdf"},       // still holds ".."
                      SanitiseCase{"  ", "document-velkor.pdf"},
                      SanitiseCase{"", "document-velkor.pdf"},
                      SanitiseCase{"...", "document-velkor.pdf"},
                      SanitiseCase{"Devis été.pdf", "Devis _t_.pdf"},   // one "_" per character, not per byte
                      SanitiseCase{"reçu 😀.pdf", "re_u _.pdf"},         // four-byte character
                      SanitiseCase{"a/b\\c:d*e?.csv", "a_b_c_d_e_.csv"},
                      SanitiseCase{"  liste.csv.  ", "liste.csv"},
                      SanitiseCase{"tab\there", "tab_here"},
                      SanitiseCase{std::string("bad\xff\xfe.pdf"), "bad__.pdf"},  // stray bytes count one each
                      SanitiseCase{std::string("cut\xc3"), "cut_"}));

TEST(FolderNameSanitising, KeepsApplicationNameAndFallsBackToVelkor) {
  EXPECT_EQ(sanitise_name("VELKOR Ferlando Pro", kDefaultFolderName), "VELKOR Ferlando Pro");
  EXPECT_EQ(sanitise_name("..", kDefaultFolderName), "VELKOR");
  EXPECT_EQ(sanitise_name("../../etc", kDefaultFolderName), "VELKOR");  // "_.._etc" still holds ".."
}
