/*
 * Checks the host's state file: what write_state_file saves (sessions, applied operation ids,
 * revision), what load_state_file brings back into a CollabState, and how damaged or odd content
 * is treated. Logins in the fixture write the file as a side effect, which the replacement and
 * permission tests depend on. Other tests cover the on-disk replacement, owner-only access, and a
 * null or empty location turning saving and loading off.
 */
#include "collab/state_file.h"

#include "collab/sessions.h"
#include "service_fixture.h"

namespace velkor::collab {
namespace {

using testing_support::ServiceTest;

TEST_F(ServiceTest, StateFileRestoresLiveSessionsOperationsAndRevision) {
  const std::string fresh = login("gestion", "p1", "m1");
  const std::string revoked = login("oper", "p2");
  const std::string old = login("lect", "p3");
  // After logout the revoked session and, below, the expired one are both left out on reload.
  call(ApiRoute::logout, {}, revoked);
  state.sessions[2]["expire_le_ms"] = now - 1;
  state.applied_op_uuids = {"a", "b"};
  state.revision = 40;
  write_state_file(state);

  CollabState restarted;
  restarted.now_ms = state.now_ms;
  restarted.state_file_for = state.state_file_for;
  restarted.package_id = "com.velkor.ferlando";
  // A lower revision in memory is raised to the file's 40; a higher one stays.
  restarted.revision = 7;
  load_state_file(restarted);
  ASSERT_EQ(restarted.sessions.size(), 1u);
  EXPECT_EQ(restarted.sessions[0]["token"], fresh);
  EXPECT_EQ(restarted.applied_op_uuids, Json::array({"a", "b"}));
  EXPECT_EQ(restarted.revision, 40u);

  // The revision never goes back.
  restarted.revision = 90;
  load_state_file(restarted);
  EXPECT_EQ(restarted.revision, 90u);

  // A restored session still obeys the idle limit.
  apply_snapshot(restarted, testing_support::team_snapshot(now));
  // One millisecond past the five-minute idle limit named in the message.
  now += 300'001;
  const SessionCheck check = check_session(restarted, fresh);
  EXPECT_EQ(check.code, 401);
  EXPECT_EQ(check.error, "Session expirée après 5 minutes d'inactivité.");
}

TEST_F(ServiceTest, StateFileIgnoresBadContentAndKeepsOnlyTexts) {
  std::filesystem::create_directories(state_file().parent_path());
  // Unparseable content leaves the state as it was.
  std::ofstream(state_file()) << "{pas du json";
  state.revision = 5;
  load_state_file(state);
  EXPECT_EQ(state.revision, 5u);

  // Non-text operation ids, a negative revision, a session whose expiry is text and a non-object
  // entry are all dropped.
  std::ofstream(state_file(), std::ios::trunc)
      << R"({"applied_op_uuids":["a",1,null,"b"],"revision":-3,"sessions":[)"
      << R"({"token":"t","expire_le_ms":"9999999999999"},{"token":"u","expire_le_ms":9999999999999},"x"]})";
  load_state_file(state);
  EXPECT_EQ(state.applied_op_uuids, Json::array({"a", "b"}));
  EXPECT_EQ(state.revision, 5u);
  ASSERT_EQ(state.sessions.size(), 1u);
  EXPECT_EQ(state.sessions[0]["token"], "u");
}

TEST_F(ServiceTest, StateFileIsReplacedWholeAndLeavesNoTemporaryFile) {
  login("gestion", "p1", "m1");
  login("oper", "p2");
  const auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(state_file().parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  };
  EXPECT_EQ(entries(), std::vector<std::string>{"wifi_state.json"});
  EXPECT_EQ(read_state_file()["sessions"].size(), 2u);
  EXPECT_EQ(read_state_file(), Json::parse(compact_text(read_state_file())));

  // When the final rename fails, the temporary file does not stay behind.
  std::filesystem::remove(state_file());
  // A non-empty directory in place of the file makes the final rename impossible.
  std::filesystem::create_directories(state_file() / "occupied");
  write_state_file(state);
  EXPECT_TRUE(std::filesystem::is_directory(state_file()));
  EXPECT_EQ(entries(), std::vector<std::string>{"wifi_state.json"});
}

#ifndef _WIN32  // on Windows the per-user application-data folder's access list already does this
TEST_F(ServiceTest, StateFileIsReadableByItsOwnerOnly) {
  login("oper", "p2");
  const auto mode = std::filesystem::status(state_file()).permissions();
  EXPECT_EQ(mode & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
#endif

TEST_F(ServiceTest, NoLocationMeansNothingSavedOrLoaded) {
  state.state_file_for = nullptr;
  login("gestion", "p1", "m1");
  EXPECT_FALSE(std::filesystem::exists(state_file()));
  // A location callback that returns no path leaves the two sessions in memory untouched by the
  // load.
  state.state_file_for = [](const std::string&) { return std::optional<std::filesystem::path>(); };
  login("oper", "p2");  // another account: the first session stays
  load_state_file(state);
  EXPECT_EQ(state.sessions.size(), 2u);
}

}  // namespace
}  // namespace velkor::collab
