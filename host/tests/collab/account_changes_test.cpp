// The owner's account changes take effect on the host at once and are never undone by the host:
// deactivation by its own command, pushed accounts as the truth with a collaborator's first-access
// secrets laid over them, and one session per account and device.
#include <fstream>
#include <sstream>

#include "collab/host_commands.h"
#include "collab/sessions.h"
#include "service_fixture.h"

namespace velkor::collab {
namespace {

using namespace testing_support;

Json first_access_login() {
  return {{"identifiant", "nouveau"}, {"pin_hash_hex", "p4"},         {"mot_de_passe_hash_hex", "m4"},
          {"nouveau_sel_hex", "s9"},  {"nouveau_pin_hash_hex", "p9"}, {"nouveau_mdp_hash_hex", "m9"}};
}

// The team snapshot with one account changed by the owner.
Json team_with(std::int64_t now, const std::string& account_id, const Json& changes) {
  Json snapshot = team_snapshot(now);
  for (auto& account : snapshot["comptes"]) {
    if (account["id"] == account_id) account.update(changes);
  }
  return snapshot;
}

TEST_F(ServiceTest, DeactivationCommandRevokesAtOnceWithoutWaitingForASnapshot) {
  WifiRuntime runtime;
  runtime.state.now_ms = state.now_ms;
  runtime.state.state_file_for = state.state_file_for;
  apply_snapshot(runtime.state, team_snapshot(now));
  HttpRequest login_request;
  login_request.body = Json{{"identifiant", "oper"}, {"pin_hash_hex", "p2"}}.dump();
  const Json opened = Json::parse(handle_api(runtime.state, ApiRoute::login, login_request).body);
  const std::string token = opened["token"];

  EXPECT_EQ(Json::parse(desactiver_compte_wifi(runtime, "a-oper")), (Json{{"ok", true}, {"compte_trouve", true}}));
  EXPECT_EQ(Json::parse(desactiver_compte_wifi(runtime, "personne")), (Json{{"ok", true}, {"compte_trouve", false}}));

  HttpRequest with_token;
  with_token.bearer_token = token;
  struct Case {
    std::string name;
    ApiRoute route;
    HttpRequest request;
    int code;
    std::string error;
  };
  HttpRequest salt;
  salt.query = "identifiant=oper";
  const std::vector<Case> cases = {
      {"the open session", ApiRoute::snapshot, with_token, 401, "Session révoquée par le Propriétaire."},
      {"a new login", ApiRoute::login, login_request, 403,
       "Ce compte collaborateur a été révoqué par le Propriétaire."},
      {"the salt", ApiRoute::salt, salt, 403, "Ce compte a été révoqué par le Propriétaire."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpAnswer answer = handle_api(runtime.state, c.route, c.request);
    EXPECT_EQ(answer.code, c.code);
    EXPECT_EQ(Json::parse(answer.body)["erreur"], c.error);
  }
  // Written to the state file: a restart does not bring the session back.
  std::ifstream in(folder / "com.velkor.ferlando" / "wifi_state.json");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(Json::parse(text.str())["sessions"][0]["revoquee"], true);
}

TEST_F(ServiceTest, PushedAccountsAreTheTruthAndFirstAccessSecretsAreLaidOverThem) {
  ASSERT_EQ(call(ApiRoute::login, first_access_login()).code, 200);
  struct Case {
    std::string name;
    Json owner_changes;  // what the owner changed on the account meanwhile
    Json expected;       // fields of the account the host then holds and reports
    bool secrets_kept;   // the collaborator's new secrets still laid over
  };
  const std::vector<Case> cases = {
      {"deactivated meanwhile",
       {{"actif", false}},
       {{"actif", false}, {"pin_hash_hex", "p9"}, {"premier_acces", false}},
       true},
      {"role lowered meanwhile", {{"role", "lecteur"}}, {{"role", "lecteur"}, {"pin_hash_hex", "p9"}}, true},
      {"renamed meanwhile", {{"nom_complet", "Jean N."}}, {{"nom_complet", "Jean N."}, {"sel_hex", "s9"}}, true},
      {"main device has the new secrets",
       {{"sel_hex", "s9"}, {"pin_hash_hex", "p9"}, {"mot_de_passe_hash_hex", "m9"}, {"premier_acces", false}},
       {{"pin_hash_hex", "p9"}, {"premier_acces", false}},
       false},
      {"owner reset the access",
       {{"sel_hex", "s7"}, {"pin_hash_hex", "p7"}, {"mot_de_passe_hash_hex", "m7"}},
       {{"pin_hash_hex", "p7"}, {"premier_acces", true}},
       false},
  };
  const CollabState after_login = state;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    state = after_login;
    apply_snapshot(state, team_with(now, "a-new", c.owner_changes));
    const Json pull = pull_mutations(state);
    ASSERT_TRUE(pull["comptes_maj"].is_array());
    const Json& account = pull["comptes_maj"][3];
    for (const auto& [key, value] : c.expected.items()) EXPECT_EQ(account[key], value) << key;
    EXPECT_EQ(state.first_access_changes.contains("a-new"), c.secrets_kept);
  }
  // A deactivation pushed in that window stays: its sessions are refused, and a later push of
  // the same accounts keeps it.
  state = after_login;
  apply_snapshot(state, team_with(now, "a-new", {{"actif", false}}));
  EXPECT_EQ(
      call(ApiRoute::login, {{"identifiant", "nouveau"}, {"pin_hash_hex", "p9"}, {"mot_de_passe_hash_hex", "m9"}}).code,
      403);
  EXPECT_TRUE(active_sessions(state, now).empty());
}

TEST_F(ServiceTest, OneSessionPerAccountAndDeviceAndExpiredOnesDropped) {
  const auto login_from = [&](const std::string& identifier, const std::string& pin, const std::string& address,
                              const std::string& device) {
    return call(ApiRoute::login, {{"identifiant", identifier}, {"pin_hash_hex", pin}, {"device_label", device}}, "", "",
                address);
  };
  for (int i = 0; i < 50; ++i) ASSERT_EQ(login_from("oper", "p2", "192.168.1.50", "Téléphone").code, 200);
  EXPECT_EQ(state.sessions.size(), 1u);
  const std::string last = text_field(body_of(login_from("oper", "p2", "192.168.1.50", "Téléphone")), "token");
  EXPECT_EQ(text_field(state.sessions[0], "token"), last);  // the newest replaces the older one

  struct Case {
    std::string name;
    std::string identifier, pin, address, device;
    std::size_t sessions_after;
  };
  const std::vector<Case> cases = {
      {"same account, another device", "oper", "p2", "192.168.1.51", "Téléphone", 2},
      {"same address, another browser", "oper", "p2", "192.168.1.50", "Tablette", 3},
      {"another account, same device", "lect", "p3", "192.168.1.50", "Téléphone", 4},
      {"first device again", "oper", "p2", "192.168.1.50", "Téléphone", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(login_from(c.identifier, c.pin, c.address, c.device).code, 200);
    EXPECT_EQ(state.sessions.size(), c.sessions_after);
  }
  // A day later, the next login drops every expired session.
  now += kSessionLifetimeMs + 1;
  ASSERT_EQ(login_from("gestion", "p1", "192.168.1.52", "PC").code, 401);  // wrong password: nothing added
  EXPECT_EQ(state.sessions.size(), 4u);
  ASSERT_EQ(
      call(ApiRoute::login, {{"identifiant", "gestion"}, {"pin_hash_hex", "p1"}, {"mot_de_passe_hash_hex", "m1"}}).code,
      200);
  EXPECT_EQ(state.sessions.size(), 1u);
  EXPECT_LT(read_state_file().dump().size(), 1000u);
}

TEST_F(ServiceTest, ABodyWithANulByteOrTrailingBytesIsNotReadAsItsFirstValue) {
  int device = 0;  // each case from its own device: the failures do not add up to a throttle
  const auto redeem_raw = [&](const std::string& body) {
    HttpRequest request;
    request.body = body;
    request.client_address = "192.168.1." + std::to_string(100 + ++device);
    return handle_api(state, ApiRoute::rejoindre, request);
  };
  struct Case {
    std::string name;
    std::string body;
    int code;
  };
  const std::vector<Case> cases = {
      {"NUL then garbage", std::string(R"({"code":"111111"})") + '\0' + "garbage", 404},
      {"NUL alone after", std::string(R"({"code":"111111"})") + '\0', 404},
      {"NUL inside the text", std::string(R"({"code":"111)") + '\0' + R"(111"})", 404},
      {"garbage after", R"({"code":"111111"}garbage)", 404},
      {"a second value after", R"({"code":"111111"} {"code":"111111"})", 404},
      {"the value alone", R"({"code":"111111"})", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(redeem_raw(c.body).code, c.code);
  }
}

}  // namespace
}  // namespace velkor::collab
