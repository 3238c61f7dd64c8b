// A phone that asks with the revision it holds gets "inchange", only what changed since, or the
// whole snapshot when the host can no longer tell (another instance, too far behind, bad numbers).
#include <functional>
#include <string>
#include <vector>

#include "collab/change_push.h"
#include "collab/held_tables.h"
#include "service_fixture.h"

namespace velkor::collab {
namespace {

using testing_support::ServiceTest;

// Table most cases touch; the fixture's team snapshot already holds a record r1 in it, which the
// removal and full-push cases rely on.
constexpr const char* kOrders = "commandes_ferronnerie";

// Version defaults to 1, the value the upsert test below expects back for a record sent without
// one.
Json order(const std::string& id, const std::string& client, int version = 1) {
  return {{"id", id}, {"client", client}, {"version_enregistrement", version}};
}

// Each test starts with one logged-in phone that has polled once; held and instance keep what that
// whole snapshot said, and since_held turns them into the phone's next query.
class SnapshotDeltas : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    token = login("gestion", "p1", "m1");
    // The phone's first poll: the whole snapshot, from which it keeps the revision and instance.
    const Json first = poll("");
    held = first["revision"].get<std::uint64_t>();
    instance = first["instance"].get<std::string>();
  }

  // Every snapshot answer, whether whole, delta or inchange, must be 200 and no-store; EXPECT
  // rather than ASSERT, so the body still comes back for the caller's own checks.
  Json poll(const std::string& query) {
    const HttpAnswer answer = call(ApiRoute::snapshot, Json::object(), token, query);
    EXPECT_EQ(answer.code, 200) << answer.body;
    EXPECT_EQ(answer.cache_control, "no-store");
    return body_of(answer);
  }

  // A new host state and a phone that has just taken its first snapshot.
  void fresh() {
    // TearDown first, then SetUp, so the new login, token and first poll belong to the reset state
    // and overwrite held and instance.
    TearDown();
    state = CollabState();
    SetUp();
  }

  // With held 12 and instance "abc" this gives "depuis=12&instance=abc".
  std::string since_held() const { return "depuis=" + std::to_string(held) + "&instance=" + instance; }

  // Every push carries the host's current instance, must draw no refusal and must report applied;
  // a failed ASSERT returns from this helper only, before apply_change_push runs.
  void push(Json changes) {
    changes["instance"] = state.ledger.instance;
    ASSERT_FALSE(change_push_refusal(changes).has_value());
    ASSERT_EQ(apply_change_push(state, changes), ChangePushResult::applied);
  }

  // The whole answer the phone would get now (what a delta must be equivalent to).
  void expect_whole(const Json& answer) {
    EXPECT_FALSE(answer.contains("delta"));
    EXPECT_FALSE(answer.contains("inchange"));
    EXPECT_EQ(answer["tables"], state.tables);
    EXPECT_EQ(answer["tombstones"], state.tombstones);
    EXPECT_EQ(answer["structure"], state.structure);
    EXPECT_EQ(answer["instance"], state.ledger.instance);
    EXPECT_EQ(answer["revision"], state.revision);
    EXPECT_EQ(answer["compte"]["identifiant"], "Gestion");
    EXPECT_FALSE(answer["compte"].contains("pin_hash_hex"));
  }

  std::string token;
  std::uint64_t held = 0;
  std::string instance;
};

// change runs after the phone's poll; expected holds only the case's own fields, and the loop adds
// the envelope every delta shares.
struct DeltaCase {
  const char* name;
  std::function<void()> change;  // what happens after the phone's last poll
  Json expected;                 // the delta's fields beside ok, delta, depuis, revision, instance
};

TEST_F(SnapshotDeltas, ChangesSinceTheHeldRevisionOnly) {
  // Used both as the pushed value and as the expected delta field, so tombstones must travel
  // unchanged.
  const Json tombstones = {
      {{"table", kOrders}, {"id", "r7"}, {"deleted_at", "2026-06-10T00:00:00.000Z"}, {"deleted_by", "owner"}}};
  const std::vector<DeltaCase> cases = {
      {"record written and record added on the main device",
       [this] {
         // r1 is rewritten at version 6 and r2 is new; both come back under the table, and
         // suppressions is present even when empty.
         push({{"tables", {{kOrders, {order("r1", "Nkounkou", 6), order("r2", "Mabiala")}}}}});
       },
       {{"tables", {{kOrders, {order("r1", "Nkounkou", 6), order("r2", "Mabiala")}}}},
        {"suppressions", Json::array()}}},
      {"record removed on the main device",
       [this] {
         // Json objects compare regardless of key order, so the expected entry may list id before
         // table.
         push({{"suppressions", {{{"table", kOrders}, {"id", "r1"}}}}});
       },
       {{"tables", Json::object()}, {"suppressions", {{{"id", "r1"}, {"table", kOrders}}}}}},
      {"removal of a record the host never held",
       [this] {
         // Removing an id the host never held adds no suppression; the structure change alongside
         // gives the delta something to carry.
         push({{"suppressions", {{{"table", kOrders}, {"id", "inconnu"}}}}, {"structure", {{"nomOrganisme", "X"}}}});
       },
       {{"tables", Json::object()}, {"suppressions", Json::array()}, {"structure", {{"nomOrganisme", "X"}}}}},
      {"tombstones changed",
       [&, this] {
         push({{"tombstones", tombstones}});
       },
       {{"tables", Json::object()}, {"suppressions", Json::array()}, {"tombstones", tombstones}}},
      {"the phone's own account changed",
       [this] {
         // accounts[0] is the phone's own account (a-gest); the delta carries only its public
         // fields, never the salt.
         Json accounts = state.accounts;
         accounts[0]["nom_complet"] = "Awa Gestion-Mabiala";
         push({{"comptes", accounts}});
       },
       {{"tables", Json::object()},
        {"suppressions", Json::array()},
        {"compte",
         {{"id", "a-gest"},
          {"identifiant", "Gestion"},
          {"nom_complet", "Awa Gestion-Mabiala"},
          {"role", "gestionnaire"},
          {"actif", true}}}}},
      {"another account changed, not the phone's",
       [this] {
         // Another account's change is not reported: compte concerns only the polling phone.
         Json accounts = state.accounts;
         accounts[1]["role"] = "gestionnaire";
         push({{"comptes", accounts}});
       },
       {{"tables", Json::object()}, {"suppressions", Json::array()}}},
      {"only the secrets of the phone's account changed (a phone never sees them)",
       [this] {
         // Only a secret field changes, so the phone's visible account is identical and no compte
         // appears.
         Json accounts = state.accounts;
         accounts[0]["sel_hex"] = "autre-sel";
         push({{"comptes", accounts}});
       },
       {{"tables", Json::object()}, {"suppressions", Json::array()}}},
      {"structure changed",
       [this] {
         push({{"structure", {{"nomOrganisme", "Atelier Nouveau"}}}});
       },
       {{"tables", Json::object()},
        {"suppressions", Json::array()},
        {"structure", {{"nomOrganisme", "Atelier Nouveau"}}}}},
      {"a full push that changes one record",
       [this] {
         // A whole snapshot through apply_snapshot; the delta carries r1 as now stored, with
         // version 5 and cree_le from the team snapshot.
         Json snapshot = testing_support::team_snapshot(now);
         snapshot["tables"][kOrders][0]["client"] = "Loemba";
         apply_snapshot(state, snapshot);
       },
       {{"tables",
         {{kOrders,
           {{{"id", "r1"},
             {"version_enregistrement", 5},
             {"cree_le", "2026-01-01T00:00:00.000Z"},
             {"client", "Loemba"}}}}}},
        {"suppressions", Json::array()}}},
      {"a full push of the same data",
       [this] { apply_snapshot(state, testing_support::team_snapshot(now)); },
       {{"tables", Json::object()}, {"suppressions", Json::array()}}},
      {"a full push without the record",
       [this] {
         // A record missing from a whole snapshot becomes a suppression, as an explicit removal
         // does.
         Json snapshot = testing_support::team_snapshot(now);
         snapshot["tables"][kOrders] = Json::array();
         apply_snapshot(state, snapshot);
       },
       {{"tables", Json::object()}, {"suppressions", {{{"id", "r1"}, {"table", kOrders}}}}}},
      {"removed then written again",
       [this] {
         // The later write wins: r1 comes back at version 7 and no suppression is sent.
         push({{"suppressions", {{{"table", kOrders}, {"id", "r1"}}}}});
         push({{"tables", {{kOrders, {order("r1", "De retour", 7)}}}}});
       },
       {{"tables", {{kOrders, {order("r1", "De retour", 7)}}}}, {"suppressions", Json::array()}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a reset host, so no case sees another's changes.
    fresh();
    c.change();
    // Without a new revision the host would answer inchange and the delta comparison would test
    // nothing.
    ASSERT_GT(state.revision, held);
    Json answer = poll(since_held());
    Json expected = c.expected;
    // depuis echoes the revision sent: held 3 and a host at 5 give depuis 3, revision 5.
    expected.update(
        {{"ok", true}, {"delta", true}, {"depuis", held}, {"revision", state.revision}, {"instance", instance}});
    EXPECT_EQ(answer, expected);
    // The phone now holds the current revision: nothing more until the next change.
    held = answer["revision"].get<std::uint64_t>();
    // The inchange answer has no instance and no tables, only ok and the revision the phone holds.
    EXPECT_EQ(poll(since_held()), (Json{{"inchange", true}, {"ok", true}, {"revision", held}}));
  }
}

TEST_F(SnapshotDeltas, PhonesChangesReachTheOtherPhonesAsDeltas) {
  const std::string other = login("oper", "p2");
  // A second phone's write through the API must reach the first phone.
  ASSERT_EQ(upsert(other, order("r3", "Saisi au téléphone"), "op-1").code, 200);
  Json answer = poll(since_held());
  ASSERT_TRUE(answer.value("delta", false)) << answer.dump();
  ASSERT_EQ(answer["tables"][kOrders].size(), 1u);
  EXPECT_EQ(answer["tables"][kOrders][0]["client"], "Saisi au téléphone");
  EXPECT_EQ(answer["tables"][kOrders][0]["version_enregistrement"], 1);

  held = answer["revision"];
  // The polling phone's own removal still comes back to it as a suppression.
  const HttpAnswer removed =
      call(ApiRoute::mutate, {{"type", "delete"}, {"table", kOrders}, {"op_uuid", "op-2"}, {"id", "r1"}}, token);
  ASSERT_EQ(removed.code, 200) << removed.body;
  answer = poll(since_held());
  EXPECT_EQ(answer["suppressions"], (Json{{{"id", "r1"}, {"table", kOrders}}}));
  // Alongside the suppression comes the whole tombstone list as it stands after the delete.
  EXPECT_EQ(answer["tombstones"], state.tombstones);
  EXPECT_EQ(answer["tables"], Json::object());
}

TEST_F(SnapshotDeltas, WholeSnapshotWhenTheHostCannotTellWhatChanged) {
  struct WholeCase {
    const char* name;
    std::function<std::string()> query;
  };
  const std::vector<WholeCase> cases = {
      {"an old page asks without parameters", [] { return std::string(); }},
      {"instance of another life of the host",
       [this] { return "depuis=" + std::to_string(held) + "&instance=0123456789abcdef0123456789abcdef"; }},
      {"no instance", [this] { return "depuis=" + std::to_string(held); }},
      {"empty instance", [this] { return "depuis=" + std::to_string(held) + "&instance="; }},
      {"no depuis", [this] { return "instance=" + instance; }},
      {"depuis not a number", [this] { return "depuis=abc&instance=" + instance; }},
      {"depuis negative", [this] { return "depuis=-1&instance=" + instance; }},
      {"depuis with a fraction", [this] { return "depuis=1.5&instance=" + instance; }},
      {"depuis with a sign", [this] { return "depuis=+2&instance=" + instance; }},
      {"depuis past 2^53", [this] { return "depuis=9007199254740992&instance=" + instance; }},
      {"depuis past 2^64", [this] { return "depuis=99999999999999999999999&instance=" + instance; }},
      {"depuis ahead of the host",
       [this] { return "depuis=" + std::to_string(state.revision + 1) + "&instance=" + instance; }},
      {"depuis before the first full push", [this] { return "depuis=0&instance=" + instance; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    // A push after the first poll makes state differ from what the phone holds, so a wrong delta
    // or inchange fails expect_whole.
    push({{"tables", {{kOrders, {order("r2", "Mabiala")}}}}});
    expect_whole(poll(c.query()));
  }
}

TEST_F(SnapshotDeltas, PhoneThatMissedMoreRemovalsThanAreKeptGetsTheWholeSnapshot) {
  // The main device held more records than the host remembers removals, and removed them all
  // while the phone was away.
  Json snapshot = testing_support::team_snapshot(now);
  Json many = Json::array();
  // kMaxRemovalsKept + 1 records, one more than the host remembers removals for; with a limit of 3
  // it would add n0 to n3.
  for (std::size_t i = 0; i <= kMaxRemovalsKept; ++i) many.push_back(order("n" + std::to_string(i), "Client"));
  snapshot["tables"]["stock_ferronnerie"] = many;
  apply_snapshot(state, snapshot);
  Json answer = poll(since_held());
  ASSERT_TRUE(answer.value("delta", false));
  EXPECT_EQ(answer["tables"]["stock_ferronnerie"].size(), kMaxRemovalsKept + 1);
  held = answer["revision"];

  snapshot["tables"]["stock_ferronnerie"] = Json::array();
  apply_snapshot(state, snapshot);
  // Emptying the table removes one record more than the ledger keeps, so one removal the phone
  // missed is forgotten and only the whole snapshot can bring it up to date.
  EXPECT_EQ(state.ledger.removals.size(), kMaxRemovalsKept);
  expect_whole(poll(since_held()));

  // Removals after the forgotten ones still travel as deltas.
  held = state.revision;
  push({{"suppressions", {{{"table", kOrders}, {"id", "r1"}}}}});
  answer = poll(since_held());
  // The dump is cut to 200 characters because the answer may carry many records.
  ASSERT_TRUE(answer.value("delta", false)) << answer.dump().substr(0, 200);
  EXPECT_EQ(answer["suppressions"], (Json{{{"id", "r1"}, {"table", kOrders}}}));
}

TEST_F(SnapshotDeltas, HostRestartedBetweenTwoPollsAnswersTheWholeSnapshot) {
  // The same state file, a new program: sessions come back, the instance does not.
  CollabState restarted;
  restarted.now_ms = [this] { return now; };
  restarted.state_file_for = state.state_file_for;
  apply_snapshot(restarted, testing_support::team_snapshot(now));
  load_state_file(restarted);
  ASSERT_NE(restarted.ledger.instance, instance);
  ASSERT_GE(restarted.revision, held);  // the revision survives a restart: only the instance tells

  HttpRequest request;
  request.bearer_token = token;
  // The revision is one the restarted host holds, so only the stale instance can force the whole
  // snapshot.
  request.query = "depuis=" + std::to_string(restarted.revision) + "&instance=" + instance;
  // Called directly on restarted because the fixture's call helper works on state.
  const HttpAnswer answer = handle_api(restarted, ApiRoute::snapshot, request);
  ASSERT_EQ(answer.code, 200) << answer.body;
  const Json body = body_of(answer);
  EXPECT_EQ(body["instance"], restarted.ledger.instance);
  EXPECT_EQ(body["tables"], restarted.tables);
  EXPECT_FALSE(body.contains("inchange"));
}

// An unknown token with valid delta parameters gets 401 and the session error, not a delta.
TEST_F(SnapshotDeltas, SessionChecksComeFirst) {
  HttpRequest request;
  request.query = since_held();
  request.bearer_token = "inconnu";
  const HttpAnswer answer = handle_api(state, ApiRoute::snapshot, request);
  EXPECT_EQ(answer.code, 401);
  EXPECT_EQ(body_of(answer), (Json{{"erreur", "Session inconnue ou expirée."}, {"ok", false}}));
}

}  // namespace
}  // namespace velkor::collab
