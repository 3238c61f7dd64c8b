/*
 * Tests how documents_base_folder and local_app_data_folder choose folders from the environment. A
 * fixture ScopedEnv clears the variables the tests rely on and restores them afterwards, and
 * ScopedEnv objects inside a test stack further changes. On Windows the variables win over the
 * shell's known folders; elsewhere USERPROFILE, the XDG user-dirs file, HOME/Documents,
 * LOCALAPPDATA and the working directory are tried in turn.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>

#include "platform/path_text.h"
#include "test_support.h"

using velkor::platform::documents_base_folder;
using velkor::platform::local_app_data_folder;
using velkor::testing::ScopedEnv;
using velkor::testing::TempDir;
using velkor::testing::write_text;
namespace fs = std::filesystem;

#ifdef _WIN32
using velkor::platform::path_from_utf8;

// The variables first, as on Linux; the known folders of the shell when they are absent.
class UserFolders : public ::testing::Test {
 protected:
  // Removing both variables lets the known-folder fallbacks be reached unless a test sets them.
  ScopedEnv env{{"USERPROFILE", std::nullopt}, {"LOCALAPPDATA", std::nullopt}};
};

TEST_F(UserFolders, ProfileVariableWinsWithDriveLettersUncSharesAndAnyLetters) {
  for (const auto& [profile, documents] : std::vector<std::pair<std::string, std::string>>{
           {"C:\\Users\\Aimé", "C:\\Users\\Aimé\\Documents"},
           {"D:\\profils\\Николай 東京", "D:\\profils\\Николай 東京\\Documents"},
           {"\\\\serveur\\profils\\jean", "\\\\serveur\\profils\\jean\\Documents"}}) {
    // LOCALAPPDATA is set to another folder, so a result under the profile shows USERPROFILE was
    // preferred.
    ScopedEnv set{{"USERPROFILE", profile}, {"LOCALAPPDATA", "C:\\local"}};
    EXPECT_EQ(documents_base_folder(), path_from_utf8(documents)) << profile;
  }
}

TEST_F(UserFolders, KnownFoldersWhenTheVariablesAreAbsent) {
  const fs::path documents = documents_base_folder();
  const auto local = local_app_data_folder();
  ASSERT_TRUE(local.has_value());
  EXPECT_TRUE(documents.is_absolute()) << documents;
  EXPECT_TRUE(local->is_absolute()) << *local;
  // Neither fallback may fall back to the working directory or give the same folder.
  EXPECT_NE(documents, fs::current_path());
  EXPECT_NE(documents, *local);
}

TEST_F(UserFolders, LocalAppDataVariableWinsOverTheKnownFolder) {
  ScopedEnv set{{"LOCALAPPDATA", "\\\\serveur\\données\\léa"}};
  EXPECT_EQ(local_app_data_folder(), path_from_utf8("\\\\serveur\\données\\léa"));
}
#else

class UserFolders : public ::testing::Test {
 protected:
  // Fresh HOME and XDG_CONFIG_HOME folders keep the real user's files out of the results.
  TempDir home;
  TempDir config;
  ScopedEnv env{{"USERPROFILE", std::nullopt},
                {"LOCALAPPDATA", std::nullopt},
                {"XDG_DATA_HOME", std::nullopt},
                {"HOME", home.path().string()},
                {"XDG_CONFIG_HOME", config.path().string()}};

  // A desktop line precedes the documents line, so XDG_DOCUMENTS_DIR must be picked out among
  // other entries.
  void user_dirs(const std::string& documents_line) {
    write_text(config.path() / "user-dirs.dirs",
               "# xdg-user-dirs\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n" + documents_line + "\n");
  }
};

TEST_F(UserFolders, UserProfileWinsWhenSet) {
  ScopedEnv profile{{"USERPROFILE", "/profil/jean"}, {"LOCALAPPDATA", "/local"}};
  EXPECT_EQ(documents_base_folder(), fs::path("/profil/jean/Documents"));
}

TEST_F(UserFolders, XdgDocumentsFolderIsFollowed) {
  user_dirs("XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"");
  EXPECT_EQ(documents_base_folder(), home.path() / "Mes documents");
  user_dirs("XDG_DOCUMENTS_DIR=\"/srv/partage/docs\"");
  EXPECT_EQ(documents_base_folder(), fs::path("/srv/partage/docs"));
}

TEST_F(UserFolders, HomeDocumentsWhenXdgFolderIsMissingOrTurnedOff) {
  EXPECT_EQ(documents_base_folder(), home.path() / "Documents");  // no user-dirs.dirs
  // "$HOME/", the XDG way to turn a folder off, and a relative path both fall back to
  // HOME/Documents.
  user_dirs("XDG_DOCUMENTS_DIR=\"$HOME/\"");
  EXPECT_EQ(documents_base_folder(), home.path() / "Documents");
  user_dirs("XDG_DOCUMENTS_DIR=\"relatif\"");
  EXPECT_EQ(documents_base_folder(), home.path() / "Documents");
}

TEST_F(UserFolders, WithoutHomeFallsBackToLocalAppDataThenWorkingDirectory) {
  ScopedEnv no_home{{"HOME", std::nullopt}, {"LOCALAPPDATA", "/donnees/locales"}};
  EXPECT_EQ(documents_base_folder(), fs::path("/donnees/locales"));
  // HOME stays removed by no_home while LOCALAPPDATA is dropped too, leaving only the working
  // directory.
  ScopedEnv nothing{{"LOCALAPPDATA", std::nullopt}};
  EXPECT_EQ(documents_base_folder(), fs::current_path());
}

TEST_F(UserFolders, LocalAppDataOrder) {
  EXPECT_EQ(local_app_data_folder(), home.path() / ".local" / "share");
  {
    ScopedEnv relative{{"XDG_DATA_HOME", "pas/absolu"}};  // ignored, as XDG requires
    EXPECT_EQ(local_app_data_folder(), home.path() / ".local" / "share");
  }
  // Each later ScopedEnv adds a higher-ranked hint: XDG_DATA_HOME beats HOME, then LOCALAPPDATA
  // beats both.
  ScopedEnv data_home{{"XDG_DATA_HOME", "/xdg/data"}};
  EXPECT_EQ(local_app_data_folder(), fs::path("/xdg/data"));
  ScopedEnv local{{"LOCALAPPDATA", "/local"}};
  EXPECT_EQ(local_app_data_folder(), fs::path("/local"));
}

TEST_F(UserFolders, NoLocalAppDataFolderWithoutAnyHint) {
  ScopedEnv nothing{{"HOME", std::nullopt}};
  EXPECT_EQ(local_app_data_folder(), std::nullopt);
}
#endif
