/*
 * Tests enregistrer_fichier_local, which decodes base64 content, writes it into a sanitised
 * sub-folder of the profile's Documents folder, and answers the full path. USERPROFILE is pointed
 * at a temporary home in each test, so every file lands under that home. The tests check that a
 * second save replaces the first and that names cannot climb out of the folder. They also check
 * that bad content or an unwritable target leaves earlier files intact. Finally, opening after a
 * save must hand the exact path to the system opener, and a missing opener must not fail the save.
 */
#include "commands/file_saving.h"

#include <gtest/gtest.h>

#include "common/command_error.h"
#include "platform/path_text.h"
#include "test_support.h"

using velkor::commands::enregistrer_fichier_local;
using velkor::common::CommandError;
using velkor::platform::path_from_utf8;
using velkor::platform::utf8_text;
using velkor::testing::read_text;
using velkor::testing::ScopedEnv;
using velkor::testing::TempDir;
namespace fs = std::filesystem;

class FileSaving : public ::testing::Test {
 protected:
  TempDir home;
  // Declared after home because members are built in order and the variable needs home's path.
  ScopedEnv env{{"USERPROFILE", home.path().string()}};
  fs::path folder() const { return home.path() / "Documents" / "VELKOR Ferlando Pro"; }

  // Answers the CommandError's text, or an empty string when the save succeeded; any other
  // exception passes through to the test.
  std::string error_of(const std::string& folder_name, const std::string& file, const std::string& base64) {
    try {
      enregistrer_fichier_local(folder_name, file, base64, false);
    } catch (const CommandError& error) {
      return error.what();
    }
    return "";
  }
};

TEST_F(FileSaving, WritesDecodedBytesIntoDocumentsSubFolderAndAnswersFullPath) {
  const auto path = enregistrer_fichier_local("VELKOR Ferlando Pro", "Devis été.pdf", "QUJD\nREVG", false);
  // é is one character, so it becomes one underscore although it takes two bytes.
  EXPECT_EQ(path, (folder() / "Devis _t_.pdf").string());
  EXPECT_EQ(read_text(path), "ABCDEF");
}

TEST_F(FileSaving, SecondSaveUnderSameNameReplacesTheFirst) {
  enregistrer_fichier_local("VELKOR Ferlando Pro", "liste.csv", "QUJDREVG", false);
  const auto path = enregistrer_fichier_local("VELKOR Ferlando Pro", "liste.csv", "WFk=", false);
  EXPECT_EQ(read_text(path), "XY");
  // Only one entry remains, so the replacement left no temporary file beside the result.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);  // no leftovers
}

TEST_F(FileSaving, NamesThatTryToLeaveTheFolderStayInside) {
  const auto path = enregistrer_fichier_local("../..", "../rapport.pdf", "QUJD", false);
  EXPECT_EQ(path, (home.path() / "Documents" / "_" / "_rapport.pdf").string());  // ".._.." -> "_"
  // A name still holding two dots after cleaning falls back to the default file name.
  EXPECT_EQ(enregistrer_fichier_local("VELKOR Ferlando Pro", "a..b", "QUJD", false),
            (folder() / "document-velkor.pdf").string());
}

TEST(FileSavingInAnyProfile, AccentedAndNonLatinFolderNamesReceiveTheFile) {
  TempDir root;
  // path_from_utf8 and utf8_text convert between UTF-8 test text and the platform's path type, so
  // the accented, non-Latin profile is built the same way on every system.
  const fs::path profile = root.path() / path_from_utf8("Aimé Nkounkou 東京");
  ScopedEnv env{{"USERPROFILE", utf8_text(profile)}};
  const fs::path expected = profile / "Documents" / "VELKOR Ferlando Pro" / "Re_u.pdf";
  EXPECT_EQ(enregistrer_fichier_local("VELKOR Ferlando Pro", "Reçu.pdf", "QUJD", false), utf8_text(expected));
  EXPECT_EQ(read_text(expected), "ABC");
}

TEST_F(FileSaving, NamesWindowsWouldChangeAreSavedUnderTheAnsweredName) {
#ifdef _WIN32
  // Windows prefixes device names with an underscore and drops trailing dots and spaces; other
  // systems keep device names as given.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"nul.txt", "_nul.txt"}, {"CON", "_CON"}, {"bilan. .", "bilan"}};
#else
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"nul.txt", "nul.txt"}, {"CON", "CON"}, {"bilan. .", "bilan. "}};
#endif
  for (const auto& [asked, stored] : cases) {
    const auto path = enregistrer_fichier_local("VELKOR Ferlando Pro", asked, "QUJD", false);
    EXPECT_EQ(path, (folder() / stored).string()) << asked;
    EXPECT_EQ(read_text(folder() / stored), "ABC") << asked;
  }
}

TEST_F(FileSaving, InvalidContentWritesNothing) {
  EXPECT_EQ(error_of("VELKOR Ferlando Pro", "x.pdf", "QU*D"), "Caractère base64 invalide");
  // A bad character leaves not even the folder behind.
  EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(FileSaving, FolderThatCannotBeCreatedIsReportedWithSystemText) {
  // A plain file named Documents stands where the folder must go, so creating it fails.
  velkor::testing::write_text(home.path() / "Documents", "un fichier, pas un dossier");
  EXPECT_TRUE(error_of("VELKOR Ferlando Pro", "x.pdf", "QUJD").starts_with("Création dossier impossible : "));
}

TEST_F(FileSaving, FailedWriteKeepsWhatWasThere) {
  // A folder under the target name: the replacement cannot happen and the folder stays intact.
  fs::create_directories(folder() / "x.pdf" / "contenu");
  const auto error = error_of("VELKOR Ferlando Pro", "x.pdf", "QUJD");
  EXPECT_TRUE(error.starts_with("Écriture fichier impossible : ")) << error;
  EXPECT_TRUE(fs::is_directory(folder() / "x.pdf" / "contenu"));
  // The folder still holds only the x.pdf directory, so the failed write left no temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);
}

#ifdef _WIN32
TEST_F(FileSaving, OpeningAfterSaveHandsThePathToTheDefaultApplicationAndIgnoresItsAbsence) {
  TempDir tools;
  const auto record = tools.path() / "args.txt";
  {
    velkor::testing::FakeOpener opener(record);
    // The & would split a command for cmd.exe; the record must still hold the saved path whole.
    const auto saved = enregistrer_fichier_local("VELKOR Ferlando Pro", "fiche & del x.pdf", "QUJD", true);
    EXPECT_EQ(velkor::testing::wait_for_file(record), saved + "\n");
  }
  // No application for this type: the document is saved all the same.
  EXPECT_NO_THROW(enregistrer_fichier_local("VELKOR Ferlando Pro", "b.sansapplication", "QUJD", true));
  EXPECT_EQ(read_text(folder() / "b.sansapplication"), "ABC");
}
#else
TEST_F(FileSaving, OpeningAfterSaveHandsThePathToTheOpenerAndIgnoresItsAbsence) {
  TempDir tools;
  const auto record = tools.path() / "args.txt";
  velkor::testing::install_fake_opener(tools.path() / "bin", record);
  {
    ScopedEnv path{{"PATH", (tools.path() / "bin").string()}};
    // The semicolon would end a shell command; the opener must receive the path as one argument.
    const auto saved = enregistrer_fichier_local("VELKOR Ferlando Pro", "fiche; rm -rf x.pdf", "QUJD", true);
    EXPECT_EQ(velkor::testing::wait_for_file(record), saved + "\n");
  }
  ScopedEnv no_opener{{"PATH", (tools.path() / "vide").string()}};
  EXPECT_NO_THROW(enregistrer_fichier_local("VELKOR Ferlando Pro", "b.pdf", "QUJD", true));
  EXPECT_EQ(read_text(folder() / "b.pdf"), "ABC");
}
#endif

TEST_F(FileSaving, NamesUpToTheSystemsLimitSaveAndLeaveNoTemporaryFile) {
  // 255 bytes is the longest name a folder entry may have; the temporary file must not exceed it.
  for (const std::size_t length : {240u, 250u, 255u}) {
    // The length includes the four-byte extension, so whole names are 240, 250 and 255 bytes.
    const std::string name = std::string(length - 4, 'n') + ".pdf";
    const auto path = enregistrer_fichier_local("VELKOR Ferlando Pro", name, "QUJD", false);
    EXPECT_EQ(fs::path(path).filename().string(), name) << length;
    EXPECT_EQ(read_text(path), "ABC") << length;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 3);
  // Past the limit the system refuses, and the error says so in the usual form.
  EXPECT_TRUE(error_of("VELKOR Ferlando Pro", std::string(300, 'n') + ".pdf", "QUJD")
                  .starts_with("Écriture fichier impossible : "));
}
