// Changes submitted by collaborators: rights, versions, idempotency, queue and snapshot re-application.
#include "collab/time_text.h"
#include "service_fixture.h"

namespace velkor::collab {
namespace {

using testing_support::ServiceTest;

// Carries a client-sent version of 42, which the service does not keep.
const Json kNewRecord = {{"id", "r2"}, {"client", "Nkounkou"}, {"version_enregistrement", 42}};

TEST_F(ServiceTest, RightsDependOnTheAccountsRole) {
  // The three sessions open in this order, so sessions[2] below belongs to the manager.
  const std::string lecteur = login("lect", "p3");
  const std::string operateur = login("oper", "p2");
  const std::string gestionnaire = login("gestion", "p1", "m1");
  const Json del = {{"type", "delete"}, {"table", "commandes_ferronnerie"}, {"op_uuid", "d1"}, {"id", "r1"}};

  // A bare upsert with only its type is already refused for the reader, so the role check comes
  // before the parameter checks.
  for (const Json& body : {Json{{"type", "upsert"}}, del}) {
    const HttpAnswer answer = call(ApiRoute::mutate, body, lecteur);
    EXPECT_EQ(answer.code, 403);
    EXPECT_EQ(body_of(answer)["erreur"], "Rôle Lecteur : accès strictement en lecture seule.");
  }
  const HttpAnswer refused_delete = call(ApiRoute::mutate, del, operateur);
  EXPECT_EQ(refused_delete.code, 403);
  EXPECT_EQ(body_of(refused_delete)["erreur"],
            "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.");
  EXPECT_EQ(upsert(operateur, kNewRecord, "u1").code, 200);
  // Only the manager's delete of r1 goes through.
  EXPECT_EQ(call(ApiRoute::mutate, del, gestionnaire).code, 200);

  // Rights come from the account, never from the role copied into the session at login.
  state.sessions[2]["role"] = "proprietaire";
  state.accounts[0]["role"] = "lecteur";
  EXPECT_EQ(upsert(gestionnaire, kNewRecord, "u2").code, 403);
}

TEST_F(ServiceTest, MalformedMutationsAreRefusedWithoutChange) {
  const std::string token = login("gestion", "p1", "m1");
  // Captured to show that every refusal leaves the revision, tables and queue untouched.
  const std::uint64_t revision = state.revision;
  const Json tables = state.tables;
  struct Case {
    Json body;
    std::string message;
  };
  // comptes is a snapshot key but not a table that can be changed. A record that is not an object
  // counts as missing, and a numeric id counts as a missing id.
  const std::vector<Case> cases = {
      {{{"type", "upsert"}, {"op_uuid", "o1"}, {"record", kNewRecord}},
       "Paramètres de mutation incomplets (table/op_uuid)."},
      {{{"type", "upsert"}, {"table", "commandes_ferronnerie"}, {"record", kNewRecord}},
       "Paramètres de mutation incomplets (table/op_uuid)."},
      {{{"type", "patch"}, {"table", "commandes_ferronnerie"}, {"op_uuid", "o1"}}, "Type de mutation inconnu."},
      {{{"type", "upsert"}, {"table", "comptes"}, {"op_uuid", "o1"}, {"record", kNewRecord}},
       "Table de mutation inconnue."},
      {{{"type", "delete"}, {"table", "audit"}, {"op_uuid", "o1"}, {"id", "x"}}, "Table de mutation inconnue."},
      {{{"type", "delete"}, {"table", "commandes_ferronnerie"}, {"op_uuid", "o1"}},
       "Identifiant à supprimer manquant."},
      {{{"type", "upsert"}, {"table", "commandes_ferronnerie"}, {"op_uuid", "o1"}, {"record", "x"}},
       "Enregistrement manquant."},
      {{{"type", "upsert"}, {"table", "commandes_ferronnerie"}, {"op_uuid", "o1"}, {"record", {{"id", 7}}}},
       "Identifiant d'enregistrement manquant."},
  };
  for (const auto& c : cases) {
    const HttpAnswer answer = call(ApiRoute::mutate, c.body, token);
    EXPECT_EQ(answer.code, 400) << c.body;
    EXPECT_EQ(body_of(answer)["erreur"], c.message) << c.body;
  }
  // A body that is not JSON gets the same message as one lacking table and op_uuid.
  HttpRequest not_json;
  not_json.bearer_token = token;
  not_json.body = "{pas du json";
  EXPECT_EQ(body_of(handle_api(state, ApiRoute::mutate, not_json))["erreur"],
            "Paramètres de mutation incomplets (table/op_uuid).");
  EXPECT_EQ(state.revision, revision);
  EXPECT_EQ(state.tables, tables);
  EXPECT_TRUE(state.pending_mutations.empty());
}

TEST_F(ServiceTest, NewRecordStartsAtVersionOneAndIsQueued) {
  const std::string token = login("oper", "p2");
  const std::uint64_t revision = state.revision;
  const HttpAnswer answer = upsert(token, kNewRecord, "u1");
  ASSERT_EQ(answer.code, 200);
  const Json stored = body_of(answer)["record"];
  // The 42 sent by the client is replaced: a record absent from the table starts at version 1.
  EXPECT_EQ(stored["version_enregistrement"], 1);
  EXPECT_EQ(stored["op_uuid"], "u1");
  // cree_le comes from the fixture clock, modifie_le equals it on creation, and est_formation is
  // added as false.
  EXPECT_EQ(stored["cree_le"], iso_utc_text(now));
  EXPECT_EQ(stored["modifie_le"], stored["cree_le"]);
  EXPECT_EQ(stored["est_formation"], false);
  // The revision grows by 1 for each applied change.
  EXPECT_EQ(body_of(answer)["revision"], revision + 1);
  EXPECT_EQ(table("commandes_ferronnerie").back(), stored);
  // The queued entry holds the stored record, not the one sent, and names the user by the account
  // identifier.
  EXPECT_EQ(state.pending_mutations, Json::array({{{"op_uuid", "u1"},
                                                   {"type", "upsert"},
                                                   {"table", "commandes_ferronnerie"},
                                                   {"record", stored},
                                                   {"utilisateur", "oper"}}}));
  // call saved the file after the change, with the op_uuid and the new revision.
  EXPECT_EQ(read_state_file()["applied_op_uuids"], Json::array({"u1"}));
  EXPECT_EQ(read_state_file()["revision"], revision + 1);
}

TEST_F(ServiceTest, ReplayedOperationIsAppliedOnce) {
  const std::string token = login("oper", "p2");
  ASSERT_EQ(upsert(token, kNewRecord, "u1").code, 200);
  const std::uint64_t revision = state.revision;
  Json changed = kNewRecord;
  changed["client"] = "Autre";
  // The same op_uuid with different content gets the idempotent answer with the unchanged
  // revision; neither the table nor the queue changes.
  const HttpAnswer replay = upsert(token, changed, "u1");
  EXPECT_EQ(replay.code, 200);
  // The dumped body lists its keys in alphabetical order.
  EXPECT_EQ(replay.body, R"({"idempotent":true,"ok":true,"revision":)" + std::to_string(revision) + "}");
  EXPECT_EQ(state.revision, revision);
  EXPECT_EQ(table("commandes_ferronnerie").back()["client"], "Nkounkou");
  EXPECT_EQ(state.pending_mutations.size(), 1u);
}

TEST_F(ServiceTest, StaleBaseVersionConflictsUnlessForced) {
  const std::string token = login("gestion", "p1", "m1");
  const Json stored_before = table("commandes_ferronnerie")[0];
  const Json edit = {{"id", "r1"}, {"client", "Moukoko & fils"}};
  // r1 is stored at version 5, so base 3 is stale. The 409 carries the stored record as current,
  // and nothing is written or queued.
  const HttpAnswer conflict = upsert(token, edit, "c1", {{"base_version", 3}});
  EXPECT_EQ(conflict.code, 409);
  const Json body = body_of(conflict);
  EXPECT_EQ(body["conflit"], true);
  EXPECT_EQ(body["ok"], false);
  EXPECT_EQ(body["erreur"], "Conflit de version : cette fiche a été modifiée ailleurs.");
  EXPECT_EQ(body["current"], stored_before);
  EXPECT_EQ(table("commandes_ferronnerie")[0], stored_before);
  EXPECT_TRUE(state.pending_mutations.empty());

  // Reusing c1 works because the conflict did not record it. With force, the write goes through at
  // stored + 1 = 6, and cree_le keeps the original creation time.
  const HttpAnswer forced = upsert(token, edit, "c1", {{"base_version", 3}, {"force", true}});
  ASSERT_EQ(forced.code, 200);
  EXPECT_EQ(body_of(forced)["record"]["version_enregistrement"], 6);
  EXPECT_EQ(body_of(forced)["record"]["cree_le"], "2026-01-01T00:00:00.000Z");

  // A base version ahead of the stored one wins; "force" must be the JSON value true.
  EXPECT_EQ(body_of(upsert(token, edit, "c2", {{"base_version", 9}}))["record"]["version_enregistrement"], 10);
  // The text "true" is not the boolean, so base 2 against the stored 10 conflicts.
  EXPECT_EQ(upsert(token, edit, "c3", {{"base_version", 2}, {"force", "true"}}).code, 409);
  // Base -1 gives 10 + 1 = 11: the write lands on top of the stored version without a conflict.
  EXPECT_EQ(body_of(upsert(token, edit, "c4", {{"base_version", -1}}))["record"]["version_enregistrement"], 11);
}

TEST_F(ServiceTest, UpsertRemovesTheTombstoneAndDeleteAddsOne) {
  const std::string token = login("gestion", "p1", "m1");
  // The fixture holds a tombstone for r9; writing r9 removes it.
  ASSERT_EQ(upsert(token, {{"id", "r9"}}, "u1").code, 200);
  EXPECT_TRUE(state.tombstones.empty());

  const HttpAnswer deleted =
      call(ApiRoute::mutate, {{"type", "delete"}, {"table", "commandes_ferronnerie"}, {"op_uuid", "d1"}, {"id", "r1"}},
           token);
  ASSERT_EQ(deleted.code, 200);
  // A delete answers with only ok and the revision, with no record.
  EXPECT_EQ(deleted.body, R"({"ok":true,"revision":)" + std::to_string(state.revision) + "}");
  for (const auto& record : table("commandes_ferronnerie")) EXPECT_NE(record["id"], "r1");
  // deleted_by is the account identifier as stored, not the lowercase name typed at login;
  // deleted_at comes from the fixture clock.
  EXPECT_EQ(state.tombstones, Json::array({{{"table", "commandes_ferronnerie"},
                                            {"id", "r1"},
                                            {"deleted_at", iso_utc_text(now)},
                                            {"deleted_by", "Gestion"}}}));
  EXPECT_EQ(state.pending_mutations.back(), Json({{"op_uuid", "d1"},
                                                  {"type", "delete"},
                                                  {"table", "commandes_ferronnerie"},
                                                  {"id", "r1"},
                                                  {"utilisateur", "Gestion"}}));
}

TEST_F(ServiceTest, AppliedOperationsKeepTheLastThousand) {
  const std::string token = login("gestion", "p1", "m1");
  // Pre-fills the list to exactly 1000 entries.
  for (int i = 0; i < 1000; ++i) state.applied_op_uuids.push_back("old-" + std::to_string(i));
  ASSERT_EQ(upsert(token, kNewRecord, "newest").code, 200);
  // Adding one more drops the oldest, old-0, keeping 1000 entries in arrival order.
  ASSERT_EQ(state.applied_op_uuids.size(), 1000u);
  EXPECT_EQ(state.applied_op_uuids.front(), "old-1");
  EXPECT_EQ(state.applied_op_uuids.back(), "newest");
  // The oldest identifier is forgotten: it would now be applied again.
  EXPECT_EQ(upsert(token, kNewRecord, "old-0").body.find("idempotent"), std::string::npos);
  // The saved list is trimmed the same way.
  EXPECT_EQ(read_state_file()["applied_op_uuids"].size(), 1000u);
}

TEST_F(ServiceTest, PendingChangesSurviveASnapshotUntilPulled) {
  const std::string token = login("gestion", "p1", "m1");
  ASSERT_EQ(upsert(token, kNewRecord, "u1").code, 200);
  ASSERT_EQ(call(ApiRoute::mutate,
                 {{"type", "delete"}, {"table", "commandes_ferronnerie"}, {"op_uuid", "d1"}, {"id", "r1"}}, token)
                .code,
            200);
  // The revision after the two accepted mutations.
  const std::uint64_t revision = state.revision;

  // The main device has not pulled yet: its snapshot still holds r1 and lacks r2.
  apply_snapshot(state, testing_support::team_snapshot(now));
  // The pushed snapshot counts as one revision. The queued upsert and delete are applied again on
  // top of it, so r2 is back and r1 is gone.
  EXPECT_EQ(state.revision, revision + 1);
  Json ids = Json::array();
  for (const auto& record : table("commandes_ferronnerie")) ids.push_back(record["id"]);
  EXPECT_EQ(ids, Json::array({"r2"}));

  // The pull returns the queued mutations in the order they were sent, the sessions (one login
  // here) and the current revision, then empties the queue.
  const Json pull = pull_mutations(state);
  EXPECT_EQ(pull["mutations"].size(), 2u);
  EXPECT_EQ(pull["mutations"][0]["op_uuid"], "u1");
  EXPECT_EQ(pull["sessions"].size(), 1u);
  EXPECT_EQ(pull["revision"], state.revision);
  EXPECT_TRUE(state.pending_mutations.empty());

  // After the pull the main device's snapshot is taken as it is.
  apply_snapshot(state, testing_support::team_snapshot(now));
  // With the queue empty, nothing is applied on top of the snapshot.
  EXPECT_EQ(table("commandes_ferronnerie").size(), 1u);
  EXPECT_EQ(table("commandes_ferronnerie")[0]["id"], "r1");
}

TEST_F(ServiceTest, SnapshotReadsOnlyKeysOfTheRightType) {
  const Json before_accounts = state.accounts;
  // Every key has the wrong type, so each is skipped and its previous value kept; tables given as
  // an array leave the existing tables in place.
  apply_snapshot(state, {{"app_nom", 3}, {"comptes", "x"}, {"tables", Json::array()}, {"structure", "x"}});
  EXPECT_EQ(state.app_name, "VELKOR Ferlando Pro");
  EXPECT_EQ(state.accounts, before_accounts);
  EXPECT_TRUE(state.tables.contains("commandes_ferronnerie"));
  EXPECT_EQ(state.structure["nomOrganisme"], "Atelier Mabiala");
  EXPECT_EQ(state.revision, 3u);
}

}  // namespace
}  // namespace velkor::collab
