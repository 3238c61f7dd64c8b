// pousser_changements_wifi: the main device pushes only what changed since its last push.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "collab/host_commands.h"
#include "collab/http_server.h"
#include "common/command_error.h"
#include "service_fixture.h"

namespace velkor::collab {
namespace {

// Table every order record below is pushed to and read from.
constexpr const char* kOrders = "commandes_ferronnerie";

Json order(const std::string& id, const std::string& client) { return {{"id", id}, {"client", client}}; }

// Drives the host commands directly on a WifiRuntime, with the clock and the state file both taken
// from the fixture.
class ChangePush : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing_support::fresh_folder("changes");
    // The clock reads the member `now`, so a test controls time by changing that field.
    runtime.state.now_ms = [this] { return now; };
    // Each application id gets its state file under a fresh folder, which TearDown removes.
    runtime.state.state_file_for = [this](const std::string& id) { return folder / id / "wifi_state.json"; };
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Sends the whole team snapshot and returns the instance the host reports, which later delta
  // pushes must quote to be accepted.
  std::string full_push() {
    const Json answer = Json::parse(maj_snapshot_wifi(runtime, testing_support::team_snapshot(now).dump()));
    return answer["instance"];
  }

  Json push(Json changes) { return Json::parse(pousser_changements_wifi(runtime, changes.dump())); }

  // Logs in through the API login route, as a phone would, and returns the session token from the
  // answer.
  std::string login(const std::string& identifier, const std::string& pin, const std::string& password) {
    HttpRequest request;
    request.body = Json{{"identifiant", identifier}, {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", password}}.dump();
    return Json::parse(handle_api(runtime.state, ApiRoute::login, request).body)["token"];
  }

  // A phone's change: the same route a browser posts to, authorised by the bearer token.
  HttpAnswer mutate(const std::string& token, const Json& body) {
    HttpRequest request;
    request.bearer_token = token;
    request.body = body.dump();
    return handle_api(runtime.state, ApiRoute::mutate, request);
  }

  // Reference into the host's tables; read it again after each push rather than keeping it across
  // calls.
  const Json& orders() { return runtime.state.tables[kOrders]; }

  std::int64_t now = testing_support::kStart;
  std::filesystem::path folder;
  WifiRuntime runtime;
};

// Until a full push has been made, or when the instance quoted is not the host's, the answer asks
// for the full snapshot and tables, structure and revision stay as they were.
TEST_F(ChangePush, AnotherInstanceOrNoFullPushAsksForTheFullSnapshotAndAppliesNothing) {
  const Json changes = {{"tables", {{kOrders, {order("r2", "Mabiala")}}}},
                        {"suppressions", {{{"table", kOrders}, {"id", "r1"}}}},
                        {"structure", {{"nomOrganisme", "Autre"}}}};
  struct Case {
    const char* name;
    bool full_push_first;
    // A null function leaves the "instance" key out of the push entirely.
    std::function<Json(const std::string& instance)> instance;  // null: no "instance" key
  };
  const std::vector<Case> cases = {
      {"before any full push, right instance", false, [](const std::string& i) { return Json(i); }},
      {"another instance", true, [](const std::string&) { return Json("0123456789abcdef0123456789abcdef"); }},
      {"empty instance", true, [](const std::string&) { return Json(""); }},
      {"no instance", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resetting CollabState also drops the clock and state-file functions, so SetUp must run again
    // after it; each case thus starts from a new state and folder.
    TearDown();
    runtime.state = CollabState();
    SetUp();
    // The first case quotes the right instance but skips the full push, so it proves a full push
    // is required first.
    if (c.full_push_first) full_push();
    const Json tables_before = runtime.state.tables;
    const Json structure_before = runtime.state.structure;
    const std::uint64_t revision_before = runtime.state.revision;
    Json sent = changes;
    if (c.instance) sent["instance"] = c.instance(runtime.state.ledger.instance);
    // The refusal carries the host's own instance, so the main device learns which one to quote
    // after its full push.
    EXPECT_EQ(push(sent), (Json{{"complet_requis", true}, {"instance", runtime.state.ledger.instance}, {"ok", false}}));
    EXPECT_EQ(runtime.state.tables, tables_before);
    EXPECT_EQ(runtime.state.structure, structure_before);
    EXPECT_EQ(runtime.state.revision, revision_before);
  }
}

// Each malformed push must throw a CommandError whose message starts with the French prefix, and
// leave tables and revision untouched.
TEST_F(ChangePush, WhatIsNotAChangePushIsRefusedInFrenchAndChangesNothing) {
  const std::string instance = full_push();
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"not JSON", "{\"tables\": {"},
      {"not an object", "[1,2]"},
      {"instance not a text", R"({"instance":12})"},
      {"tables not an object", R"({"instance":"I","tables":[]})"},
      {"a table that is not a list", R"({"instance":"I","tables":{"commandes_ferronnerie":{}}})"},
      {"a record without id", R"({"instance":"I","tables":{"commandes_ferronnerie":[{"client":"x"}]}})"},
      {"a record with an empty id", R"({"instance":"I","tables":{"commandes_ferronnerie":[{"id":""}]}})"},
      {"a record that is not an object", R"({"instance":"I","tables":{"commandes_ferronnerie":["r1"]}})"},
      {"suppressions not a list", R"({"instance":"I","suppressions":{}})"},
      {"a suppression without table", R"({"instance":"I","suppressions":[{"id":"r1"}]})"},
      {"comptes not a list", R"({"instance":"I","comptes":{}})"},
      {"tombstones not a list", R"({"instance":"I","tombstones":"x"})"},
      {"structure not an object", R"({"instance":"I","structure":[]})"},
  };
  const Json tables_before = runtime.state.tables;
  const std::uint64_t revision_before = runtime.state.revision;
  for (auto [name, text] : cases) {
    SCOPED_TRACE(name);
    // The quoted "I" is replaced by the live instance, so it is the shape checks that must reject
    // each text, not the instance check.
    if (const auto at = text.find("\"I\""); at != std::string::npos) text.replace(at, 3, "\"" + instance + "\"");
    try {
      pousser_changements_wifi(runtime, text);
      ADD_FAILURE() << "accepted";
    } catch (const common::CommandError& error) {
      // rfind(prefix, 0) == 0 is a starts-with test on the error message.
      EXPECT_EQ(std::string(error.what()).rfind("Changements JSON invalides : ", 0), 0u) << error.what();
    }
    EXPECT_EQ(runtime.state.tables, tables_before);
    EXPECT_EQ(runtime.state.revision, revision_before);
  }
}

// A push with nothing in it keeps the revision; a push with changes raises it by exactly one,
// however many records it carries.
TEST_F(ChangePush, ChangesAreAppliedOnceAndAnEmptyOneRaisesNothing) {
  const std::string instance = full_push();
  const std::uint64_t start = runtime.state.revision;
  // With no tables or suppressions the answer repeats the starting revision.
  EXPECT_EQ(push({{"instance", instance}}), (Json{{"instance", instance}, {"ok", true}, {"revision", start}}));
  EXPECT_EQ(push({{"instance", instance}, {"tables", Json::object()}, {"suppressions", Json::array()}})["revision"],
            start);

  const Json changes = {{"instance", instance},
                        {"tables", {{kOrders, {order("r1", "Nkounkou"), order("r2", "Mabiala")}}}},
                        {"suppressions", {{{"table", "stock_ferronnerie"}, {"id", "absent"}}}}};
  // Two records and one removal of an id that does not exist, all in one push: one revision step,
  // and the missing id is not an error.
  EXPECT_EQ(push(changes), (Json{{"instance", instance}, {"ok", true}, {"revision", start + 1}}));
  EXPECT_EQ(orders(), (Json{order("r1", "Nkounkou"), order("r2", "Mabiala")}));
  // Sent again (its answer was lost): nothing moves.
  EXPECT_EQ(push(changes)["revision"], start + 1);

  // The removal of r1 is a change on its own, so it takes the revision to start + 2.
  EXPECT_EQ(push({{"instance", instance}, {"suppressions", {{{"table", kOrders}, {"id", "r1"}}}}})["revision"],
            start + 2);
  EXPECT_EQ(orders(), (Json{order("r2", "Mabiala")}));
  // A record pushed to a table the host does not hold yet creates it.
  push({{"instance", instance}, {"tables", {{"caisse_ferronnerie", {order("c1", "Vente")}}}}});
  // The new table holds exactly the one pushed record.
  EXPECT_EQ(runtime.state.tables["caisse_ferronnerie"], (Json{order("c1", "Vente")}));
}

// A full push compares records one by one: only the record whose content changed gets the new
// revision as its changed_at.
TEST_F(ChangePush, FullPushThatChangesOneRecordRaisesOnlyThatRecordsRevision) {
  Json snapshot = testing_support::team_snapshot(now);
  snapshot["tables"][kOrders] = {order("r1", "Un"), order("r2", "Deux"), order("r3", "Trois")};
  maj_snapshot_wifi(runtime, snapshot.dump());
  // at() throws if the table or id is missing from the ledger, which would fail the test.
  const auto revision_of = [&](const std::string& id) {
    return runtime.state.ledger.records.at(kOrders).at(id).changed_at;
  };
  const std::uint64_t first = runtime.state.revision;
  EXPECT_EQ(revision_of("r1"), first);
  // With first = N, changing only r2 takes the host to N + 1 and r2's changed_at to N + 1, while
  // r1 and r3 stay at N.
  snapshot["tables"][kOrders][1]["client"] = "Deux bis";
  maj_snapshot_wifi(runtime, snapshot.dump());
  EXPECT_EQ(runtime.state.revision, first + 1);
  EXPECT_EQ(revision_of("r1"), first);
  EXPECT_EQ(revision_of("r2"), first + 1);
  EXPECT_EQ(revision_of("r3"), first);
}

// Until the main device has pulled them, a phone's upserts and deletions win over the older copies
// the main device pushes.
TEST_F(ChangePush, PendingPhoneChangesStayOverTheRecordsOfADeltaPush) {
  const std::string instance = full_push();
  // This login sends a password hash as well as the PIN hash.
  const std::string token = login("Gestion", "p1", "m1");
  ASSERT_EQ(mutate(token, {{"type", "upsert"},
                           {"table", kOrders},
                           {"op_uuid", "op-1"},
                           {"record", {{"id", "r1"}, {"client", "Saisi au téléphone"}}}})
                .code,
            200);
  // The phone deletes r5, which the main device's push then still carries.
  ASSERT_EQ(mutate(token, {{"type", "delete"}, {"table", kOrders}, {"op_uuid", "op-2"}, {"id", "r5"}}).code, 200);

  // The main device has not pulled yet: its push carries its own, older, copies.
  push({{"instance", instance},
        {"tables",
         {{kOrders, {order("r1", "Ancienne valeur"), order("r5", "Supprimé au téléphone"), order("r6", "Neuf")}}}}});
  // Two records remain: r1 with the phone's value, r6 added; the pushed r5 is dropped because the
  // phone deleted it.
  ASSERT_EQ(orders().size(), 2u);
  EXPECT_EQ(orders()[0]["client"], "Saisi au téléphone");
  EXPECT_EQ(orders()[1], order("r6", "Neuf"));
  // A removal pushed for a record a phone has just written keeps the phone's record.
  push({{"instance", instance}, {"suppressions", {{{"table", kOrders}, {"id", "r1"}}}}});
  EXPECT_EQ(orders()[0]["client"], "Saisi au téléphone");

  // Once pulled, the main device's pushes are the truth again.
  tirer_mutations_wifi(runtime);
  // After tirer_mutations_wifi the phone's changes have been handed over, so this push overwrites
  // r1.
  push({{"instance", instance}, {"tables", {{kOrders, {order("r1", "Enregistré")}}}}});
  EXPECT_EQ(orders()[0], order("r1", "Enregistré"));
}

// The status answer carries the instance, and starting the server replaces it, so a main device
// quoting the old one must push in full again.
TEST_F(ChangePush, InstanceIsInEveryAnswerAndChangesWithAServerStart) {
  const std::string instance = full_push();
  EXPECT_EQ(Json::parse(etat_serveur_wifi(runtime))["instance"], instance);
  const Json status = Json::parse(demarrer_serveur_wifi(runtime, 0, testing_support::team_snapshot(now).dump()));
  arreter_serveur_wifi(runtime);
  // The server is stopped and its threads awaited (up to five seconds) before the runtime's state
  // is read and pushed to again.
  EXPECT_TRUE(wait_for_server_threads(runtime, std::chrono::seconds(5)));
  EXPECT_NE(status["instance"], instance);
  // The new instance from the start is the one the ledger now holds.
  EXPECT_EQ(status["instance"], runtime.state.ledger.instance);
  // The main device still holding the old one is asked for the full snapshot.
  EXPECT_EQ(push({{"instance", instance}})["complet_requis"], true);
  EXPECT_EQ(push({{"instance", status["instance"]}})["ok"], true);
}

}  // namespace
}  // namespace velkor::collab
