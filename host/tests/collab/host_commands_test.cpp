/*
 * Checks the host's Wi-Fi commands called straight on a WifiRuntime: the status before any start,
 * the snapshot command's refusal of bad JSON, pulling mutations and revoking a session, and where
 * the state file goes by default. The fixture ties the clock to a member and the state file to a
 * fresh folder per test, removed at teardown. The last test builds its own runtime under a scoped
 * LOCALAPPDATA instead, so the default location is the one used.
 */
#include "collab/host_commands.h"

#include <cstdlib>

#include "collab/http_server.h"
#include "common/command_error.h"
#include "platform/path_text.h"
#include "service_fixture.h"
#include "tests/test_support.h"

namespace velkor::collab {
namespace {

class HostCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing_support::fresh_folder("commands");
    runtime.state.now_ms = [this] { return now; };
    runtime.state.state_file_for = [this](const std::string& id) { return folder / id / "wifi_state.json"; };
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::int64_t now = testing_support::kStart;
  std::filesystem::path folder;
  WifiRuntime runtime;
};

TEST_F(HostCommands, StatusBeforeAnyStart) {
  const std::string instance = runtime.state.ledger.instance;
  // The instance is a 32-character text even before any snapshot or start.
  EXPECT_EQ(instance.size(), 32u);
  // The whole status text is compared, so key order and every default (inactive, revision 1, no
  // sessions, empty base URL) are fixed by it.
  EXPECT_EQ(etat_serveur_wifi(runtime),
            R"({"actif":false,"instance":")" + instance +
                R"(","ip":"127.0.0.1","port":47820,"revision":1,"sessions":[],"url_base":""})");
  // Stopping a server that never started changes nothing and leaves `running` false.
  arreter_serveur_wifi(runtime);  // stopping a stopped server changes nothing
  EXPECT_FALSE(runtime.running.load());
}

TEST_F(HostCommands, SnapshotCommandRefusesWhatIsNotAJsonObject) {
  try {
    maj_snapshot_wifi(runtime, "{\"comptes\": [");
    FAIL() << "invalid JSON accepted";
  } catch (const common::CommandError& error) {
    EXPECT_EQ(std::string(error.what()).rfind("Snapshot JSON invalide : ", 0), 0u) << error.what();
  }
  EXPECT_THROW(maj_snapshot_wifi(runtime, "[1,2]"), common::CommandError);
  // Neither refused input moved the revision; the first accepted snapshot takes it from 1 to 2.
  EXPECT_EQ(runtime.state.revision, 1u);
  EXPECT_EQ(maj_snapshot_wifi(runtime, testing_support::team_snapshot(now).dump()),
            R"({"instance":")" + runtime.state.ledger.instance + R"(","ok":true,"revision":2})");
  // The application name comes from the snapshot.
  EXPECT_EQ(runtime.state.app_name, "VELKOR Ferlando Pro");
}

TEST_F(HostCommands, PullAndRevoke) {
  maj_snapshot_wifi(runtime, testing_support::team_snapshot(now).dump());
  HttpRequest login;
  login.body = R"({"identifiant":"oper","pin_hash_hex":"p2"})";
  const Json session = Json::parse(handle_api(runtime.state, ApiRoute::login, login).body);
  const std::string token = session["token"];

  const Json pull = Json::parse(tirer_mutations_wifi(runtime));
  // The second pull must begin with exactly this text: nothing changed in accounts or invitations
  // (null), no mutations, revision 2.
  EXPECT_EQ(tirer_mutations_wifi(runtime).rfind(
                R"({"comptes_maj":null,"invitations_maj":null,"mutations":[],"revision":2,)", 0),
            0u);
  EXPECT_EQ(pull["mutations"], Json::array());
  EXPECT_EQ(pull["sessions"][0]["token"], token);

  // Revoking marks the session "revoquee", removes it from the sessions a pull reports, and writes
  // the state file.
  revoquer_session_wifi(runtime, token);
  EXPECT_EQ(runtime.state.sessions[0]["revoquee"], true);
  EXPECT_EQ(Json::parse(tirer_mutations_wifi(runtime))["sessions"], Json::array());
  // Reading the state file back, under the application id's folder, shows the revocation was
  // saved.
  std::ifstream file(folder / "com.velkor.ferlando" / "wifi_state.json");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(Json::parse(text.str())["sessions"][0]["revoquee"], true);
}

TEST(HostCommandsDefaults, StateFileGoesUnderTheLocalApplicationDataFolder) {
  const auto folder = testing_support::fresh_folder("appdata");
  {
    velkor::testing::ScopedEnv local{{"LOCALAPPDATA", platform::utf8_text(folder)}};
    WifiRuntime runtime;
    Json snapshot = testing_support::team_snapshot(testing_support::kStart);
    maj_snapshot_wifi(runtime, snapshot.dump());
    HttpRequest login;
    login.body = R"({"identifiant":"oper","pin_hash_hex":"p2"})";
    const std::string token = Json::parse(handle_api(runtime.state, ApiRoute::login, login).body)["token"];
    revoquer_session_wifi(runtime, token);  // a change: the file is written where it belongs
  }
  // The default path is LOCALAPPDATA/VELKOR/<application id>/wifi_state.json.
  EXPECT_TRUE(std::filesystem::exists(folder / "VELKOR" / "com.velkor.ferlando" / "wifi_state.json"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velkor::collab
