/*
 * Checks sanitise_name against a table of inputs, each with the name it must give and, where
 * Windows differs, the name it gives there. Separators, colons, control characters, stray bytes
 * and non-ASCII characters each become one underscore. A result still holding two dots, or left
 * empty, falls back to the default that is passed in. On Windows, device names get an underscore
 * prefix and trailing dots and spaces are dropped.
 */
#include "common/name_sanitiser.h"

#include <gtest/gtest.h>

#include <optional>

using velkor::common::kDefaultFileName;
using velkor::common::kDefaultFolderName;
using velkor::common::sanitise_name;

#ifdef _WIN32
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

struct SanitiseCase {
  std::string input;
  std::string expected;
  std::optional<std::string> expected_on_windows = std::nullopt;  // where Windows would change the name
  // Uses the Windows answer only when running on Windows and the case supplies one; otherwise the
  // common answer.
  const std::string& wanted() const { return kOnWindows && expected_on_windows ? *expected_on_windows : expected; }
};

// Lets gtest print a failing case as its input and wanted output instead of raw struct bytes.
void PrintTo(const SanitiseCase& c, std::ostream* out) { *out << '"' << c.input << "\" -> \"" << c.wanted() << '"'; }

class FileNameSanitising : public ::testing::TestWithParam<SanitiseCase> {};

TEST_P(FileNameSanitising, GivesSafeName) {
  EXPECT_EQ(sanitise_name(GetParam().input, kDefaultFileName), GetParam().wanted());
}

// Cases with a third value differ on Windows only. All others must give the same name on every
// system, including drive letters and shares, which are flattened by the separator rule.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileNameSanitising,
    ::testing::Values(SanitiseCase{"rapport.pdf", "rapport.pdf"},
                      SanitiseCase{"../rapport.pdf", "_rapport.pdf"},  // "/" replaced, leading dots removed
                      SanitiseCase{"..pdf", "pdf"}, SanitiseCase{"a..b", "document-velkor.pdf"},  // still holds ".."
                      SanitiseCase{"  ", "document-velkor.pdf"}, SanitiseCase{"", "document-velkor.pdf"},
                      SanitiseCase{"...", "document-velkor.pdf"},
                      SanitiseCase{"Devis été.pdf", "Devis _t_.pdf"},  // one "_" per character, not per byte
                      SanitiseCase{"reçu 😀.pdf", "re_u _.pdf"},        // four-byte character
                      SanitiseCase{"a/b\\c:d*e?.csv", "a_b_c_d_e_.csv"}, SanitiseCase{"  liste.csv.  ", "liste.csv"},
                      SanitiseCase{"tab\there", "tab_here"},
                      SanitiseCase{std::string("bad\xff\xfe.pdf"), "bad__.pdf"},  // stray bytes count one each
                      SanitiseCase{std::string("cut\xc3"), "cut_"},
                      // Windows paths and names: drive letters, UNC shares and "\\" never survive as such;
                      // Windows drops trailing dots and spaces and reserves device names.
                      SanitiseCase{"C:\\Users\\Aim\u00e9\\devis.pdf", "C__Users_Aim__devis.pdf"},
                      SanitiseCase{"\\\\serveur\\partage\\liste.csv", "__serveur_partage_liste.csv"},
                      SanitiseCase{"D:rapport.pdf", "D_rapport.pdf"}, SanitiseCase{"CON", "CON", "_CON"},
                      SanitiseCase{"nul.txt", "nul.txt", "_nul.txt"},
                      SanitiseCase{"Com1 .pdf", "Com1 .pdf", "_Com1 .pdf"},
                      SanitiseCase{"lpt9.tar.gz", "lpt9.tar.gz", "_lpt9.tar.gz"},
                      SanitiseCase{"CONSOLE.pdf", "CONSOLE.pdf"},  // only the exact device names
                      SanitiseCase{"COM10.pdf", "COM10.pdf"}, SanitiseCase{"bilan. .", "bilan. ", "bilan"},
                      SanitiseCase{"bilan . . ", "bilan . ", "bilan"},
                      SanitiseCase{". . .", " . ", "document-velkor.pdf"}));

TEST(FolderNameSanitising, KeepsApplicationNameAndFallsBackToVelkor) {
  EXPECT_EQ(sanitise_name("VELKOR Ferlando Pro", kDefaultFolderName), "VELKOR Ferlando Pro");
  // The fallback is the folder default passed in, not the file default.
  EXPECT_EQ(sanitise_name("..", kDefaultFolderName), "VELKOR");
  EXPECT_EQ(sanitise_name("../../etc", kDefaultFolderName), "VELKOR");  // "_.._etc" still holds ".."
  // Device names are reserved for folders too, so they get the prefix only on Windows.
  EXPECT_EQ(sanitise_name("AUX", kDefaultFolderName), kOnWindows ? "_AUX" : "AUX");
  EXPECT_EQ(sanitise_name("C:\\Program Files", kDefaultFolderName), "C__Program Files");
}
