/*
 * Gives each test a fresh collaboration state whose clock reads the fixture's now field and whose
 * state files are written under a per-test temporary folder. The state is seeded from
 * team_snapshot: five accounts, six invitations, one record and one tombstone. Tests drive the
 * service through call, which runs handle_api and then save_state_changes. login, upsert and
 * read_state_file build on call. The clock lambda reads now on every call, so a test moves time by
 * assigning to now, while team_snapshot(now) fixes invitation expiries at the moment it is built.
 */
#pragma once
// A collaboration state with a movable clock, a private state-file folder and a team of accounts.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "collab/collab_service.h"
#include "collab/json_fields.h"
#include "collab/snapshot.h"
#include "collab/state_file.h"

namespace velkor::collab::testing_support {

// Keeps the folders of separate test processes that share the temporary directory apart.
inline int process_id() {
#ifdef _WIN32
  return _getpid();
#else
  return ::getpid();
#endif
}

// Fixed start of the test clock, in milliseconds, so the times written into records are the same
// on every run.
inline constexpr std::int64_t kStart = 1'781'049'600'000;  // 2026-06-10T00:00:00.000Z
// Default client address for call; the throttling tests pass other addresses to act as separate
// devices.
inline constexpr const char* kPhone = "192.168.1.50";

// The folder name joins the tag, the process id and a per-process counter, so repeated fixtures
// and parallel processes get distinct folders. A leftover folder with the same name is removed
// before it is created again empty.
inline std::filesystem::path fresh_folder(const std::string& tag) {
  // The increment is atomic, so concurrent calls within one process still get distinct numbers.
  static std::atomic<int> counter{0};
  auto folder = std::filesystem::temp_directory_path() /
                ("velkor-collab-" + tag + "-" + std::to_string(process_id()) + "-" + std::to_string(++counter));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// The accounts cover the cases the tests need: a manager with a password, an operator, a reader
// without salt, a first-access account with no role and an inactive manager. The invitations are
// one valid for 900000 ms after now, one expired by 1 ms, a consumed one, a cancelled one and two
// that name an account by identifier. Record r1 is at version 5, and r9 exists only as a
// tombstone.
inline Json team_snapshot(std::int64_t now) {
  return {
      {"app_nom", "VELKOR Ferlando Pro"},
      {"app_version", "1.0.1"},
      {"identifiant_paquet", "com.velkor.ferlando"},
      {"structure", {{"nomOrganisme", "Atelier Mabiala"}}},
      {"comptes",
       {
           {{"id", "a-gest"},
            {"identifiant", "Gestion"},
            {"nom_complet", "Awa Gestion"},
            {"role", "gestionnaire"},
            {"actif", true},
            {"sel_hex", "s1"},
            {"pin_hash_hex", "p1"},
            {"mot_de_passe_hash_hex", "m1"}},
           {{"id", "a-oper"},
            {"identifiant", "oper"},
            {"role", "operateur"},
            {"actif", true},
            {"sel_hex", "s2"},
            {"pin_hash_hex", "p2"}},
           {{"id", "a-lect"}, {"identifiant", "lect"}, {"role", "lecteur"}, {"actif", true}, {"pin_hash_hex", "p3"}},
           {{"id", "a-new"},
            {"identifiant", "nouveau"},
            {"nom_complet", "Jean Nouveau"},
            {"actif", true},
            {"premier_acces", true},
            {"sel_hex", "s4"},
            {"pin_hash_hex", "p4"},
            {"mot_de_passe_hash_hex", "m4"}},
           {{"id", "a-off"},
            {"identifiant", "ancien"},
            {"role", "gestionnaire"},
            {"actif", false},
            {"pin_hash_hex", "p5"}},
       }},
      {"invitations",
       {
           {{"code", "111111"}, {"collaborateur_id", "a-new"}, {"statut", "active"}, {"expire_le_ms", now + 900000}},
           {{"code", "222222"}, {"collaborateur_id", "a-new"}, {"statut", "active"}, {"expire_le_ms", now - 1}},
           {{"code", "333333"}, {"collaborateur_id", "a-new"}, {"statut", "consommee"}},
           {{"code", "444444"}, {"collaborateur_id", "a-new"}, {"statut", "annulee"}},
           {{"code", "555555"}, {"identifiant", "ANCIEN"}, {"statut", "active"}},
           {{"code", "666666"}, {"identifiant", "personne"}, {"statut", "active"}},
       }},
      {"tables",
       {{"commandes_ferronnerie",
         {{{"id", "r1"},
           {"version_enregistrement", 5},
           {"cree_le", "2026-01-01T00:00:00.000Z"},
           {"client", "Moukoko"}}}},
        {"stock_ferronnerie", Json::array()}}},
      {"tombstones", {{{"table", "commandes_ferronnerie"}, {"id", "r9"}, {"deleted_at", "x"}, {"deleted_by", "y"}}}},
  };
}

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fresh_folder("service");
    // Captures this, so later assignments to now take effect at once inside the service.
    state.now_ms = [this] { return now; };
    // The path depends on the package id; state_file() rebuilds the same path for the snapshot's
    // package.
    state.state_file_for = [this](const std::string& package_id) { return folder / package_id / "wifi_state.json"; };
    // Seeds accounts, invitations and tables; the invitation expiries are computed from the
    // starting now.
    apply_snapshot(state, team_snapshot(now));
  }
  // Also removes every state file that call saved during the test.
  void TearDown() override { std::filesystem::remove_all(folder); }

  // As the server does it: the answer under the lock, then the state file when something changed.
  HttpAnswer call(ApiRoute route, const Json& body = Json::object(), const std::string& token = "",
                  const std::string& query = "", const std::string& client_address = kPhone) {
    HttpRequest request;
    request.body = body.dump();
    request.bearer_token = token;
    request.query = query;
    request.client_address = client_address;
    // Saving right after each request lets a test read the state file straight after a call, as
    // the server would leave it.
    HttpAnswer answer = handle_api(state, route, request);
    save_state_changes(state);
    return answer;
  }

  static Json body_of(const HttpAnswer& answer) { return Json::parse(answer.body); }

  // The password defaults to empty for accounts that log in with a PIN only. EXPECT rather than
  // ASSERT marks a failed login without stopping the test, which then goes on with whatever
  // text_field returns.
  std::string login(const std::string& identifier, const std::string& pin, const std::string& password = "") {
    const HttpAnswer answer = call(
        ApiRoute::login, {{"identifiant", identifier}, {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", password}});
    EXPECT_EQ(answer.code, 200) << answer.body;
    return text_field(body_of(answer), "token");
  }

  // Every upsert targets commandes_ferronnerie. update merges extra last, so extra can add
  // base_version or force and can override any of the four base keys.
  HttpAnswer upsert(const std::string& token, const Json& record, const std::string& op, Json extra = Json::object()) {
    Json body = {{"type", "upsert"}, {"table", "commandes_ferronnerie"}, {"op_uuid", op}, {"record", record}};
    body.update(extra);
    return call(ApiRoute::mutate, body, token);
  }

  // Must match the path state_file_for builds for the snapshot's package id.
  std::filesystem::path state_file() const { return folder / "com.velkor.ferlando" / "wifi_state.json"; }

  // Reads the whole file as the last save left it and parses it as JSON.
  Json read_state_file() const {
    std::ifstream in(state_file());
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
  }

  // Returns a reference into the live state, so it reflects later calls.
  const Json& table(const std::string& name) { return state.tables[name]; }

  // Test clock in milliseconds; advancing it (for example now += kFirstThrottleMs) moves the
  // service's clock.
  std::int64_t now = kStart;
  std::filesystem::path folder;
  CollabState state;
};

}  // namespace velkor::collab::testing_support
