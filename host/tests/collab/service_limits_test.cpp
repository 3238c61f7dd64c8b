// What a hostile or careless collaborator must not be able to do to the service: nest JSON too
// deeply, grow the state without bound, keep rights the owner took back, wrap versions, or
// guess PINs and invitation codes from one device at the expense of others.
#include "collab/login_throttle.h"
#include "collab/record_rules.h"
#include "collab/sessions.h"
#include "collab/state_file.h"
#include "service_fixture.h"

namespace velkor::collab {
namespace {

using testing_support::ServiceTest;

// Opens depth arrays and closes them again, so nested_arrays(3) gives [[[]]]: valid JSON nested
// depth levels deep.
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Sends a raw body text straight to handle_api without the save that call does, so bodies that no
// Json value would dump can be tested; the client address is left unset.
HttpAnswer call_raw(CollabState& state, ApiRoute route, std::string body, const std::string& token) {
  HttpRequest request;
  request.body = std::move(body);
  request.bearer_token = token;
  return handle_api(state, route, request);
}

TEST_F(ServiceTest, DeeplyNestedBodiesAreRefusedBeforeParsing) {
  const std::string token = login("oper", "p2");
  // The crash of the past: an upsert whose record holds 60 000 nested arrays (120 KB).
  const std::string deep_record = R"({"type":"upsert","table":"commandes_ferronnerie","op_uuid":"deep",)"
                                  R"("record":{"id":"r1","x":)" +
                                  nested_arrays(60'000) + "}}";
  struct Case {
    ApiRoute route;
    std::string body;
  };
  // Each case nests past the limit. With the outer object and the record object, 65 arrays make 67
  // levels. The login body with 100 arrays makes 101, and the join body 1001. The login and join
  // cases show that the check covers every route, not only mutate.
  const std::vector<Case> cases = {
      {ApiRoute::mutate, deep_record},
      {ApiRoute::mutate, R"({"type":"upsert","table":"commandes_ferronnerie","op_uuid":"d2","record":{"id":"r1","x":)" +
                             nested_arrays(65) + "}}"},
      {ApiRoute::login, R"({"identifiant":"oper","pin_hash_hex":"p2","device_label":)" + nested_arrays(100) + "}"},
      {ApiRoute::rejoindre, R"({"code":)" + nested_arrays(1000) + "}"},
  };
  // Captured so the loop can show that refused bodies leave no trace in tables, sessions or queue.
  const Json tables_before = state.tables;
  const std::size_t sessions_before = state.sessions.size();
  for (const auto& c : cases) {
    const HttpAnswer answer = call_raw(state, c.route, c.body, token);
    EXPECT_EQ(answer.code, 400) << c.body.substr(0, 80);
    // Every route answers with the same message, so the depth test runs before any route reads its
    // own fields.
    EXPECT_EQ(body_of(answer)["erreur"], kTooDeepMessage);
  }
  EXPECT_EQ(state.tables, tables_before);
  EXPECT_EQ(state.sessions.size(), sessions_before);
  EXPECT_TRUE(state.pending_mutations.empty());

  // 64 levels in all is still read; the record is then refused by the rule for records (nested
  // that deep it could never travel back inside the main device's snapshot).
  const std::string deepest_allowed = R"({"type":"upsert","table":"commandes_ferronnerie","op_uuid":"ok",)"
                                      R"("record":{"id":"r8","x":)" +
                                      nested_arrays(62) + "}}";
  // Here 62 arrays plus the two objects make exactly 64 levels, so parsing succeeds and the 400
  // comes from the record rule with its own message.
  const HttpAnswer deepest = call_raw(state, ApiRoute::mutate, deepest_allowed, token);
  EXPECT_EQ(deepest.code, 400);
  EXPECT_EQ(body_of(deepest)["erreur"], "Enregistrement refusé : valeurs trop imbriquées (4 niveaux au plus).");
}

TEST_F(ServiceTest, OverlongIdentifiersAreRefused) {
  // The stored identifier is Gestion; the test expects this lowercase login to succeed, so lookup
  // ignores case.
  const std::string token = login("gestion", "p1", "m1");
  // 128 characters is the longest accepted; 129 crosses the limit for op_uuid and record ids
  // alike.
  const std::string longest(128, 'a');
  const std::string too_long(129, 'a');
  struct Case {
    Json body;
    int code;
  };
  const std::vector<Case> cases = {
      {{{"type", "upsert"}, {"op_uuid", too_long}, {"record", {{"id", "r5"}}}}, 400},
      {{{"type", "upsert"}, {"op_uuid", "u1"}, {"record", {{"id", too_long}}}}, 400},
      {{{"type", "delete"}, {"op_uuid", "u2"}, {"id", too_long}}, 400},
      {{{"type", "upsert"}, {"op_uuid", longest}, {"record", {{"id", longest}}}}, 200},
      {{{"type", "delete"}, {"op_uuid", "u3"}, {"id", longest}}, 200},
  };
  // c is a copy, so the table key is added to each body without touching the case list.
  for (auto c : cases) {
    c.body["table"] = "commandes_ferronnerie";
    const HttpAnswer answer = call(ApiRoute::mutate, c.body, token);
    EXPECT_EQ(answer.code, c.code) << c.body.dump().substr(0, 120);
    if (c.code == 400) {
      EXPECT_EQ(body_of(answer)["erreur"], "Identifiant trop long (128 caractères au plus).");
    }
  }
  // Only the two accepted mutations are remembered, in order, so refused ones leave no op_uuid
  // behind. The delete of an id that is not in the table still answered 200 and was recorded.
  EXPECT_EQ(state.applied_op_uuids, Json::array({longest, "u3"}));
}

TEST_F(ServiceTest, PendingQueueHasACapUntilTheMainDevicePulls) {
  const std::string token = login("gestion", "p1", "m1");
  // Fills the queue to exactly the count cap with placeholders, so the next mutation is the one
  // that overflows.
  state.pending_mutations = Json::array();
  for (std::size_t i = 0; i < kMaxPendingMutations; ++i) state.pending_mutations.push_back({{"op_uuid", "x"}});
  const HttpAnswer full = upsert(token, {{"id", "r5"}}, "u-full");
  EXPECT_EQ(full.code, 503);
  EXPECT_EQ(body_of(full)["erreur"], kQueueFullMessage);
  // The replay gets no idempotent answer because the refused call recorded nothing, so the retry
  // after the pull is applied as new.
  EXPECT_FALSE(body_of(upsert(token, {{"id", "r5"}}, "u-full")).contains("idempotent"));  // not remembered

  // Pulling empties the queue, which frees room for the same op_uuid.
  pull_mutations(state);
  EXPECT_EQ(upsert(token, {{"id", "r5"}}, "u-full").code, 200);

  // The same by size: large records (the longest text a record may hold) fill the bytes before
  // the count: 64 of them, with their envelopes, pass 16 MiB.
  const std::string large(kMaxRecordTextBytes, 'x');
  // The loop stops at the first answer that is not 200, with 80 as an upper bound. 64 acceptances
  // mean the 65th large record, big64, was refused by the byte cap.
  int accepted = 0;
  for (int i = 0;
       i < 80 &&
       upsert(token, {{"id", "big" + std::to_string(i)}, {"note", large}}, "b" + std::to_string(i)).code == 200;
       ++i) {
    ++accepted;
  }
  EXPECT_EQ(accepted, 64);
  // Even a tiny record is refused while the byte total stays over the cap, because only a pull
  // shrinks the queue.
  EXPECT_EQ(upsert(token, {{"id", "small"}}, "s1").code, 503);
  // 65 is the u-full upsert accepted after the first pull plus the 64 large records.
  EXPECT_EQ(pull_mutations(state)["mutations"].size(), 65u);
  EXPECT_EQ(upsert(token, {{"id", "small"}}, "s1").code, 200);
}

TEST_F(ServiceTest, RightsFollowTheAccountAsLastPushed) {
  struct Case {
    std::string role;  // pushed for the account "gestion" after its session opened ("" = no role key)
    int upsert_code;
    int delete_code;
  };
  // An unknown role such as chef gets the same refusals as lecteur. An account with no role key
  // gets operator rights: it may write but not delete.
  const std::vector<Case> cases = {
      {"gestionnaire", 200, 200}, {"proprietaire", 200, 200}, {"operateur", 200, 403},
      {"lecteur", 403, 403},      {"chef", 403, 403},         {"", 200, 403},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("role " + c.role);
    // A fresh session each round, opened while the account is still gestionnaire, so any loss of
    // rights can only come from the snapshot pushed next.
    const std::string token = login("gestion", "p1", "m1");  // opened while "gestionnaire"
    Json snapshot = testing_support::team_snapshot(now);
    if (c.role.empty()) {
      snapshot["comptes"][0].erase("role");
    } else {
      snapshot["comptes"][0]["role"] = c.role;
    }
    // Pushing the snapshot changes the account but keeps the sessions, so the token is still
    // accepted.
    apply_snapshot(state, snapshot);
    const std::string id = "droit" + std::to_string(++n);
    // Distinct ids and op_uuids each round keep any write from being taken as a replay.
    const HttpAnswer written = upsert(token, {{"id", id}}, "w" + std::to_string(n));
    EXPECT_EQ(written.code, c.upsert_code);
    // r1 is deleted in every round; the expected code depends only on the role, not on whether an
    // earlier round already removed r1.
    const HttpAnswer removed = call(
        ApiRoute::mutate,
        {{"type", "delete"}, {"table", "commandes_ferronnerie"}, {"op_uuid", "d" + std::to_string(n)}, {"id", "r1"}},
        token);
    EXPECT_EQ(removed.code, c.delete_code);
    if (c.upsert_code == 403) {
      EXPECT_EQ(body_of(written)["erreur"], "Rôle Lecteur : accès strictement en lecture seule.");
    }
    // The Opérateur message is checked only for roles that may write but not delete.
    if (c.delete_code == 403 && c.upsert_code == 200) {
      EXPECT_EQ(body_of(removed)["erreur"],
                "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.");
    }
  }
}

TEST_F(ServiceTest, DowngradeHoldsAcrossARestart) {
  // call saves after the login, so the session is in the state file the restarted state will load.
  const std::string token = login("gestion", "p1", "m1");
  // Stands for the service after a restart. It shares the clock and the path function, and
  // package_id is set by hand so load_state_file finds the file the login wrote.
  CollabState restarted;
  restarted.now_ms = state.now_ms;
  restarted.state_file_for = state.state_file_for;
  restarted.package_id = "com.velkor.ferlando";
  Json snapshot = testing_support::team_snapshot(now);
  snapshot["comptes"][0]["role"] = "lecteur";
  // The owner's last push lowers the account to lecteur before the sessions are loaded from the
  // file.
  apply_snapshot(restarted, snapshot);
  load_state_file(restarted);
  HttpRequest request;
  request.bearer_token = token;
  request.body = Json({{"type", "delete"}, {"table", "commandes_ferronnerie"}, {"op_uuid", "d"}, {"id", "r1"}}).dump();
  const HttpAnswer answer = handle_api(restarted, ApiRoute::mutate, request);
  // The 403, with r1 still present, shows that the restored session does not bring back the
  // gestionnaire rights it was opened with.
  EXPECT_EQ(answer.code, 403);
  EXPECT_EQ(restarted.tables["commandes_ferronnerie"].size(), 1u);
}

TEST_F(ServiceTest, BaseVersionMustStayWithinExactIntegers) {
  const std::string token = login("gestion", "p1", "m1");
  struct Case {
    Json base_version;
    int code;
    Json stored_version;  // null when refused
  };
  // From 2^53 up, integers cannot all be held exactly as doubles, and those values are refused. A
  // base ahead of the stored version normally gives base + 1 (9 gives 10 in the mutate tests).
  // Here 2^53 - 1 gives 2^53 - 1 on both sends, held at the ceiling instead of reaching 2^53.
  const std::vector<Case> cases = {
      {Json(18'446'744'073'709'551'615ull), 400, nullptr},                    // 2^64 - 1 wrapped the version to 0
      {Json(9'007'199'254'740'992ull), 400, nullptr},                         // 2^53
      {Json(9'007'199'254'740'991ull), 200, Json(9'007'199'254'740'991ull)},  // 2^53 - 1: the ceiling holds
      {Json(9'007'199'254'740'991ull), 200, Json(9'007'199'254'740'991ull)},
  };
  int n = 0;
  for (const auto& c : cases) {
    const HttpAnswer answer =
        upsert(token, {{"id", "r1"}}, "v" + std::to_string(++n), {{"base_version", c.base_version}});
    EXPECT_EQ(answer.code, c.code) << c.base_version;
    if (c.code == 400) {
      EXPECT_EQ(body_of(answer)["erreur"], "Version de base invalide : un entier de 0 à 9007199254740991 est attendu.");
    } else {
      EXPECT_EQ(body_of(answer)["record"]["version_enregistrement"], c.stored_version);
    }
  }
}

TEST_F(ServiceTest, LoginThrottleCountsPerDevice) {
  const auto attempt = [&](const std::string& pin, const std::string& address) {
    return call(ApiRoute::login, {{"identifiant", "oper"}, {"pin_hash_hex", pin}}, "", "", address).code;
  };
  // kFailuresBeforeThrottle wrong PINs in a row from one address each get 401.
  for (int i = 0; i < kFailuresBeforeThrottle; ++i) EXPECT_EQ(attempt("bad", "192.168.1.66"), 401);
  // The right PIN is also refused, so the throttle is checked before the PIN.
  EXPECT_EQ(attempt("p2", "192.168.1.66"), 429);   // the guessing device waits
  EXPECT_EQ(attempt("p2", "192.168.1.50"), 200);   // the owner of the account is not locked out
  EXPECT_EQ(attempt("bad", "192.168.1.50"), 401);  // and its own count starts afresh
}

TEST_F(ServiceTest, InvitationCodesAreThrottledPerDevice) {
  const auto redeem = [&](const std::string& code, const std::string& address) {
    return call(ApiRoute::rejoindre, {{"code", code}}, "", "", address);
  };
  // Unknown codes count as failures for the sending address, and each answers 404.
  for (int i = 0; i < kFailuresBeforeThrottle; ++i)
    EXPECT_EQ(redeem("00000" + std::to_string(i), "192.168.1.66").code, 404);
  // 111111 is the valid invitation, so this 429 comes from the throttle, not from the code.
  const HttpAnswer throttled = redeem("111111", "192.168.1.66");
  EXPECT_EQ(throttled.code, 429);
  EXPECT_EQ(body_of(throttled)["erreur"], kRedeemThrottledMessage);
  EXPECT_EQ(redeem("111111", "192.168.1.50").code, 200);  // another device redeems its code
  // Moving the fixture clock forward by exactly the first wait is enough to lift the throttle.
  now += kFirstThrottleMs;
  EXPECT_EQ(redeem("111111", "192.168.1.66").code, 200);  // the wait is over
}

TEST_F(ServiceTest, StateFileIsWrittenOnlyWhenItChanges) {
  const std::string token = login("oper", "p2");
  // The login alone created the file.
  ASSERT_TRUE(std::filesystem::exists(state_file()));
  // Removed so that any later save shows up as the file being created again.
  std::filesystem::remove(state_file());
  // Unauthenticated logouts and refused or idempotent changes leave the file alone.
  call(ApiRoute::logout);
  // Neither a missing token nor an unknown 64-character token opens a session to revoke, so
  // nothing is saved.
  call(ApiRoute::logout, {}, std::string(64, 'f'));
  upsert(token, {{"id", "r9"}}, "");
  call(ApiRoute::snapshot, {}, token);
  EXPECT_FALSE(std::filesystem::exists(state_file()));

  // The first accepted change saves the file with its op_uuid.
  ASSERT_EQ(upsert(token, {{"id", "r9"}}, "u1").code, 200);
  EXPECT_EQ(read_state_file()["applied_op_uuids"], Json::array({"u1"}));
  std::filesystem::remove(state_file());
  ASSERT_EQ(upsert(token, {{"id", "r9"}}, "u1").code, 200);  // a replay changes nothing
  EXPECT_FALSE(std::filesystem::exists(state_file()));

  call(ApiRoute::logout, {}, token);
  // Logging out with a real token marks the session revoked and keeps it in the saved list.
  EXPECT_EQ(read_state_file()["sessions"][0]["revoquee"], true);
}

TEST_F(ServiceTest, StateFileWritesNeverGoBackInTime) {
  login("oper", "p2");
  // Each take copies the content at that moment: the first holds one session, the second two.
  note_state_change(state);
  const auto older = take_state_file_write(state);
  login("lect", "p3");
  note_state_change(state);
  const auto newer = take_state_file_write(state);
  ASSERT_TRUE(older && newer);
  write_state_file(*newer);
  // Written after the newer content, the older content does not replace it; the file still lists
  // two sessions.
  write_state_file(*older);  // late: a thread that took its content earlier
  EXPECT_EQ(read_state_file()["sessions"].size(), 2u);
  // The second take consumed the noted change, so with no new note there is nothing to write.
  EXPECT_FALSE(take_state_file_write(state));  // nothing new since
}

TEST_F(ServiceTest, StateFileLoadingDropsStaleTemporariesAndOutOfRangeNumbers) {
  std::filesystem::create_directories(state_file().parent_path());
  const auto folder = state_file().parent_path();
  // A leftover temporary named after the state file is removed by loading, while an unrelated file
  // in the same folder is kept.
  std::ofstream(folder / "wifi_state.json.tmp-12345") << "{";
  std::ofstream(folder / "autre.txt") << "garde";
  // Four sessions: t1 has a far-future activity that is not an integer, t2 an expiry beyond the
  // signed 64-bit range, t3 a negative expiry. Only t4 has values in range. The revision 1e300 is
  // out of range too.
  std::ofstream(state_file()) << R"({"revision":1e300,"applied_op_uuids":["a"],"sessions":[)"
                              << R"({"token":"t1","compte_id":"a-oper","expire_le_ms":)" << now + 1000
                              << R"(,"derniere_activite_ms":1e300},)"
                              << R"({"token":"t2","compte_id":"a-oper","expire_le_ms":18446744073709551615},)"
                              << R"({"token":"t3","compte_id":"a-oper","expire_le_ms":-5},)"
                              << R"({"token":"t4","compte_id":"a-oper","expire_le_ms":)" << now + 1000
                              << R"(,"derniere_activite_ms":)" << now << "}]}";
  // Preset so the test can show that the out-of-range revision in the file is not taken.
  state.revision = 5;
  load_state_file(state);
  EXPECT_FALSE(std::filesystem::exists(folder / "wifi_state.json.tmp-12345"));
  EXPECT_TRUE(std::filesystem::exists(folder / "autre.txt"));
  // The revision stays 5, while the valid applied ids are still loaded.
  EXPECT_EQ(state.revision, 5u);
  ASSERT_EQ(state.sessions.size(), 1u);
  EXPECT_EQ(state.sessions[0]["token"], "t4");
  EXPECT_EQ(state.applied_op_uuids, Json::array({"a"}));

  // A far-future activity written by hand no longer keeps a session alive for ever.
  state.sessions[0]["derniere_activite_ms"] = 1e300;
  // Set in memory after loading, this value skips the load checks, yet check_session still reports
  // inactivity instead of keeping the session.
  EXPECT_EQ(check_session(state, "t4").error, "Session expirée après 5 minutes d'inactivité.");

  // A nested file is not read at all.
  std::ofstream(state_file(), std::ios::trunc) << R"({"revision":99,"x":)" << nested_arrays(10'000) << "}";
  // At 10 000 levels the whole file is skipped, so even its valid revision 99 is not taken and 5
  // remains.
  load_state_file(state);
  EXPECT_EQ(state.revision, 5u);
}

}  // namespace
}  // namespace velkor::collab
