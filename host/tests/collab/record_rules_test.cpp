// One rule for records: what a collaborator may send is what the main device stores (an object of
// field values, bounded), and whatever the host accepts always travels back in the next snapshot.
// Before, a record nested to the body's depth limit, or 17 records of 4 MiB, made every later
// push fail ("document JSON trop imbriqué" / "trop volumineux"), silently, for good.
#include "collab/record_rules.h"
#include "collab/host_commands.h"
#include "common/command_error.h"
#include "common/json_limits.h"
#include "service_fixture.h"

namespace velkor::collab {
namespace {

using namespace testing_support;

Json nested(std::size_t levels) {  // {"v":{"v":...}} holding `levels` objects below the record
  Json value = "fond";
  for (std::size_t i = 0; i < levels; ++i) value = Json{{"v", value}};
  return value;
}

Json with_fields(std::size_t count) {
  Json record = {{"id", "r-champs"}};
  for (std::size_t i = 1; record.size() < count; ++i) record["champ_" + std::to_string(i)] = i;
  return record;
}

// The bridge request the main device sends to push `snapshot` back.
std::string push_request(const Json& snapshot) {
  return Json{{"commande", "maj_snapshot_wifi"}, {"args", {{"snapshotJson", snapshot.dump()}}}}.dump();
}

// What the main device pushes once it has stored what it pulled: its data, which now holds them.
Json snapshot_of(const CollabState& state) {
  return {{"structure", state.structure},
          {"comptes", state.accounts},
          {"invitations", state.invitations},
          {"tables", state.tables},
          {"tombstones", state.tombstones}};
}

TEST_F(ServiceTest, RecordsAreCheckedAtTheDoorAndWhatIsAcceptedGoesBack) {
  const std::string token = login("Gestion", "p1", "m1");
  const std::string long_key(kMaxFieldNameBytes, 'k');
  struct Case {
    std::string name;
    Json record;
    int code;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"values nested to the limit", {{"id", "r-a"}, {"plan", nested(kMaxRecordDepth - 1)}}, 200, ""},
      {"values nested one level more",
       {{"id", "r-b"}, {"plan", nested(kMaxRecordDepth)}},
       400,
       "Enregistrement refusé : valeurs trop imbriquées (4 niveaux au plus)."},
      {"a list nested too deep",
       {{"id", "r-c"}, {"plan", Json::parse("[[[[1]]]]")}},
       400,
       "Enregistrement refusé : valeurs trop imbriquées (4 niveaux au plus)."},
      {"as many fields as allowed", with_fields(kMaxRecordFields), 200, ""},
      {"one field too many", with_fields(kMaxRecordFields + 1), 400, "Enregistrement refusé : plus de 256 champs."},
      {"longest field name", {{"id", "r-d"}, {long_key, 1}}, 200, ""},
      {"field name too long",
       {{"id", "r-e"}, {long_key + "k", 1}},
       400,
       "Enregistrement refusé : nom de champ trop long (128 octets au plus)."},
      {"longest text", {{"id", "r-f"}, {"observations", std::string(kMaxRecordTextBytes, 'x')}}, 200, ""},
      {"text too long",
       {{"id", "r-g"}, {"observations", std::string(kMaxRecordTextBytes + 1, 'x')}},
       400,
       "Enregistrement refusé : texte trop long (262144 octets au plus par valeur)."},
      {"record too large as a whole",
       {{"id", "r-h"},
        {"a", std::string(kMaxRecordTextBytes, 'x')},
        {"b", std::string(kMaxRecordTextBytes, 'x')},
        {"c", std::string(kMaxRecordTextBytes, 'x')},
        {"d", std::string(kMaxRecordTextBytes, 'x')}},
       400,
       "Enregistrement refusé : fiche trop volumineuse (1024 Kio au plus)."},
      {"a list instead of a record", Json::array({{{"id", "r-i"}}}), 400, "Enregistrement manquant."},
  };
  int accepted = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpAnswer answer = upsert(token, c.record, "op-" + c.name);
    EXPECT_EQ(answer.code, c.code) << answer.body.substr(0, 200);
    if (c.code == 200) ++accepted;
    if (!c.error.empty()) {
      EXPECT_EQ(body_of(answer)["erreur"], c.error);
    }
  }
  ASSERT_EQ(pull_mutations(state)["mutations"].size(), static_cast<std::size_t>(accepted));

  // The main device stores them and pushes its data back: the push is read in full.
  const Json snapshot = snapshot_of(state);
  const std::string request = push_request(snapshot);
  EXPECT_TRUE(common::read_json_limited(request, common::kMaxBridgeRequestBytes).ok());
  WifiRuntime runtime;
  runtime.state.state_file_for = state.state_file_for;
  EXPECT_NO_THROW(maj_snapshot_wifi(runtime, snapshot.dump()));
  EXPECT_EQ(runtime.state.tables, state.tables);
}

TEST_F(ServiceTest, RecordsStopBeforeTheSnapshotCouldNoLongerGoBack) {
  const std::string token = login("Gestion", "p1", "m1");
  // Texts full of quotes: each doubles once in the record's JSON and again in the bridge request.
  const std::string quotes(kMaxRecordTextBytes - 16 * 1024, '"');
  int accepted = 0;
  HttpAnswer last;
  for (int i = 0; i < 200; ++i) {
    last =
        upsert(token, {{"id", "gros-" + std::to_string(i)}, {"observations", quotes}}, "op-gros-" + std::to_string(i));
    if (last.code != 200) break;
    ++accepted;
    if (i % 8 == 7) pull_mutations(state);  // the main device keeps pulling; its pushes are what matter
  }
  EXPECT_EQ(last.code, 413);
  EXPECT_EQ(body_of(last)["erreur"], kSharingFullMessage);
  EXPECT_GT(accepted, 20);
  pull_mutations(state);

  // Everything accepted goes back in one push, within the bridge's limit.
  const Json snapshot = snapshot_of(state);
  const std::string request = push_request(snapshot);
  EXPECT_LE(request.size(), common::kMaxBridgeRequestBytes);
  EXPECT_TRUE(common::read_json_limited(request, common::kMaxBridgeRequestBytes).ok());

  // Once the main device has pushed a smaller set of data, there is room again.
  const std::string small = team_snapshot(now).dump();
  apply_snapshot(state, Json::parse(small));
  note_snapshot_size(state, small);
  EXPECT_EQ(upsert(token, {{"id", "apres"}, {"observations", quotes}}, "op-apres").code, 200);
}

}  // namespace
}  // namespace velkor::collab
