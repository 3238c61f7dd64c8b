// Information, salt, invitations, login, first access, throttling and session checks.
#include <regex>
#include <stdexcept>

#include "collab/connection.h"
#include "collab/login_throttle.h"
#include "service_fixture.h"

namespace velkor::collab {
namespace {

using testing_support::ServiceTest;

// info needs no session. The exact body shows compact JSON with keys in byte order, and
// delai_requete_ms follows kRequestDeadline rather than a fixed number.
TEST_F(ServiceTest, InfoNeedsNoSessionAndFallsBackToADefaultName) {
  EXPECT_EQ(call(ApiRoute::info).body,
            R"({"app_nom":"VELKOR Ferlando Pro","app_version":"1.0.1","delai_requete_ms":10000,"mode_principal":true,)"
            R"("revision":2,"structure_nom":"Atelier Mabiala"})");
  // The page's time-out is the server's own request deadline, whatever it becomes.
  EXPECT_EQ(body_of(call(ApiRoute::info))["delai_requete_ms"], kRequestDeadline.count());
  // nomOrganisme pushed as a number rather than a string makes structure_nom fall back to the
  // default name.
  apply_snapshot(state, {{"structure", {{"nomOrganisme", 12}}}});
  EXPECT_EQ(body_of(call(ApiRoute::info))["structure_nom"], "Mon Entreprise");
}

// The identifier is read from the query string among other parameters, then percent-decoded,
// trimmed and matched regardless of case. A first-access account reports premier_acces true and
// the lect account has an empty sel_hex. A revoked account gets 403 and an unknown one 404.
TEST_F(ServiceTest, SaltAnswersByIdentifierWhateverItsCase) {
  const HttpAnswer found = call(ApiRoute::salt, {}, "", "x=1&identifiant=%20GESTION%20");
  EXPECT_EQ(found.code, 200);
  EXPECT_EQ(found.body, R"({"a_mot_de_passe":true,"ok":true,"premier_acces":false,"sel_hex":"s1"})");
  EXPECT_EQ(body_of(call(ApiRoute::salt, {}, "", "identifiant=nouveau"))["premier_acces"], true);
  EXPECT_EQ(body_of(call(ApiRoute::salt, {}, "", "identifiant=lect"))["sel_hex"], "");

  const HttpAnswer revoked = call(ApiRoute::salt, {}, "", "identifiant=ancien");
  EXPECT_EQ(revoked.code, 403);
  EXPECT_EQ(revoked.body, R"({"erreur":"Ce compte a été révoqué par le Propriétaire.","ok":false})");
  const HttpAnswer unknown = call(ApiRoute::salt, {}, "", "identifiant=inconnu");
  EXPECT_EQ(unknown.code, 404);
  EXPECT_EQ(body_of(unknown)["erreur"], "Identifiant collaborateur introuvable sur l'appareil maître.");
}

// An unknown code gives 404. A numeric code gives 404 even when its digits match a valid string
// code, as 111111 shows. Used or cancelled invitations give 400, one tied to a revoked account
// gives 403 and one tied to a missing account gives 404. No refusal here marks the invitations as
// changed.
TEST_F(ServiceTest, InvitationRefusals) {
  struct Case {
    Json body;
    int code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{{"code", "999999"}}, 404, "Code d'invitation introuvable sur l'appareil maître."},
      {{{"code", 111111}}, 404, "Code d'invitation introuvable sur l'appareil maître."},
      {{{"code", "333333"}}, 400, "Cette invitation a déjà été utilisée."},
      {{{"code", "444444"}}, 400, "Cette invitation a été annulée."},
      {{{"code", "555555"}}, 403, "Ce compte collaborateur a été révoqué."},
      {{{"code", "666666"}}, 404, "Compte collaborateur associé introuvable."},
  };
  for (const auto& c : cases) {
    const HttpAnswer answer = call(ApiRoute::rejoindre, c.body);
    EXPECT_EQ(answer.code, c.code) << c.body;
    EXPECT_EQ(body_of(answer)["erreur"], c.message) << c.body;
  }
  EXPECT_FALSE(state.invitations_changed_on_server);
}

// The code is trimmed before lookup. The first refusal sets invitations[1] to expiree and flags a
// change. The second attempt gets the same expiry message from the stored status.
TEST_F(ServiceTest, ExpiredInvitationIsMarkedAndStaysRefused) {
  const std::string message = "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.";
  for (int attempt = 0; attempt < 2; ++attempt) {
    const HttpAnswer answer = call(ApiRoute::rejoindre, {{"code", " 222222 "}});
    EXPECT_EQ(answer.code, 400);
    EXPECT_EQ(body_of(answer)["erreur"], message);
  }
  EXPECT_EQ(state.invitations[1]["statut"], "expiree");
  EXPECT_TRUE(state.invitations_changed_on_server);
}

// Redemption only reserves the invitation in memory and returns the account's identity, role and
// salt. The state file stays absent, because only later steps such as login write it.
TEST_F(ServiceTest, RedeemingReservesTheInvitationAndGivesTheAccountData) {
  const HttpAnswer answer = call(ApiRoute::rejoindre, {{"code", "111111"}, {"device_label", "Tecno"}});
  EXPECT_EQ(answer.code, 200);
  EXPECT_EQ(answer.body, R"({"a_mot_de_passe":true,"identifiant":"nouveau","nom_complet":"Jean Nouveau","ok":true,)"
                         R"("premier_acces":true,"role":"operateur","sel_hex":"s4"})");
  EXPECT_EQ(state.invitations[0]["statut"], "reservee");
  EXPECT_TRUE(state.invitations_changed_on_server);
  EXPECT_FALSE(std::filesystem::exists(state_file()));  // redemption writes nothing
}

// Refusals in order: an unknown identifier gets 401 and a revoked account 403. A wrong or empty
// PIN gets the PIN message. A correct PIN with a missing or wrong password hash gets the password
// message. None of them opens a session.
TEST_F(ServiceTest, LoginRefusals) {
  struct Case {
    Json body;
    int code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{{"identifiant", "inconnu"}, {"pin_hash_hex", "p1"}}, 401, "Identifiant introuvable sur l'appareil maître."},
      {{{"identifiant", "ancien"}, {"pin_hash_hex", "p5"}},
       403,
       "Ce compte collaborateur a été révoqué par le Propriétaire."},
      {{{"identifiant", "gestion"}, {"pin_hash_hex", "p2"}}, 401, "Code PIN incorrect."},
      {{{"identifiant", "gestion"}, {"pin_hash_hex", ""}}, 401, "Code PIN incorrect."},
      {{{"identifiant", "gestion"}, {"pin_hash_hex", "p1"}}, 401, "Mot de passe incorrect."},
      {{{"identifiant", "gestion"}, {"pin_hash_hex", "p1"}, {"mot_de_passe_hash_hex", "m"}},
       401,
       "Mot de passe incorrect."},
  };
  for (const auto& c : cases) {
    const HttpAnswer answer = call(ApiRoute::login, c.body);
    EXPECT_EQ(answer.code, c.code) << c.body;
    EXPECT_EQ(body_of(answer)["erreur"], c.message) << c.body;
  }
  EXPECT_TRUE(state.sessions.empty());
}

// The identifier is trimmed and matched regardless of case, while the answer and the session keep
// the stored spelling. The token is 64 lower-case hex characters, compte carries no secrets and
// the device label is cut from 100 to 80 characters. The session lasts 86,400,000 ms (24 h) from
// now, and the sessions are written to the state file.
TEST_F(ServiceTest, LoginOpensASessionAndWritesTheStateFile) {
  const HttpAnswer answer = call(ApiRoute::login, {{"identifiant", "  GESTION "},
                                                   {"pin_hash_hex", "p1"},
                                                   {"mot_de_passe_hash_hex", "m1"},
                                                   {"device_label", std::string(100, 'x')}});
  ASSERT_EQ(answer.code, 200);
  const Json body = body_of(answer);
  EXPECT_TRUE(std::regex_match(body["token"].get<std::string>(), std::regex("[0-9a-f]{64}")));
  EXPECT_EQ(body["compte"], Json({{"id", "a-gest"},
                                  {"identifiant", "Gestion"},
                                  {"nom_complet", "Awa Gestion"},
                                  {"role", "gestionnaire"},
                                  {"actif", true}}));
  EXPECT_EQ(body["structure"]["nomOrganisme"], "Atelier Mabiala");

  ASSERT_EQ(state.sessions.size(), 1u);
  const Json& session = state.sessions[0];
  EXPECT_EQ(session["token"], body["token"]);
  EXPECT_EQ(session["compte_id"], "a-gest");
  EXPECT_EQ(session["identifiant"], "Gestion");
  EXPECT_EQ(session["device_label"], std::string(80, 'x'));
  EXPECT_EQ(session["cree_le_ms"], now);
  EXPECT_EQ(session["expire_le_ms"], now + 86400000);
  EXPECT_EQ(session["revoquee"], false);
  EXPECT_EQ(read_state_file()["sessions"], state.sessions);

  // No password on the account: the PIN alone opens it; role and label defaults.
  login("oper", "p2");
  EXPECT_EQ(state.sessions[1]["device_label"], "Appareil collaborateur");
  EXPECT_NE(state.sessions[0]["token"], state.sessions[1]["token"]);
}

// A first-access login without code_invite and a new password hash is refused with no session. The
// accepted call consumes the invitation and stores the new salt, PIN hash and password hash.
// pull_mutations reports these once, even though a snapshot carrying the old hashes was applied in
// between.
TEST_F(ServiceTest, FirstAccessRequiresNewSecretsAndReportsThemOnce) {
  const HttpAnswer refused = call(ApiRoute::login, {{"identifiant", "nouveau"},
                                                    {"pin_hash_hex", "p4"},
                                                    {"mot_de_passe_hash_hex", "m4"},
                                                    {"nouveau_sel_hex", "s9"},
                                                    {"nouveau_pin_hash_hex", "p9"}});
  EXPECT_EQ(refused.code, 400);
  EXPECT_EQ(body_of(refused)["erreur"],
            "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) et votre nouveau "
            "PIN à 6 chiffres.");
  EXPECT_TRUE(state.sessions.empty());

  const HttpAnswer accepted = call(ApiRoute::login, {{"identifiant", "nouveau"},
                                                     {"pin_hash_hex", "p4"},
                                                     {"mot_de_passe_hash_hex", "m4"},
                                                     {"code_invite", "111111"},
                                                     {"nouveau_sel_hex", "s9"},
                                                     {"nouveau_pin_hash_hex", "p9"},
                                                     {"nouveau_mdp_hash_hex", "m9"}});
  ASSERT_EQ(accepted.code, 200);
  EXPECT_FALSE(body_of(accepted)["compte"].contains("pin_hash_hex"));
  EXPECT_EQ(state.invitations[0]["statut"], "consommee");

  // A snapshot pushed before the pull must not bring the old hashes back.
  apply_snapshot(state, testing_support::team_snapshot(now));
  const Json pull = pull_mutations(state);
  const Json& updated = pull["comptes_maj"][3];
  EXPECT_EQ(updated["sel_hex"], "s9");
  EXPECT_EQ(updated["pin_hash_hex"], "p9");
  EXPECT_EQ(updated["mot_de_passe_hash_hex"], "m9");
  EXPECT_EQ(updated["premier_acces"], false);
  EXPECT_EQ(pull["invitations_maj"][0]["statut"], "consommee");
  // A second pull returns null for both lists, so each change is reported only once.
  const Json second = pull_mutations(state);
  EXPECT_TRUE(second["comptes_maj"].is_null());
  EXPECT_TRUE(second["invitations_maj"].is_null());

  // The old PIN no longer opens the account; the new one does.
  apply_snapshot(state, {{"comptes", pull["comptes_maj"]}});
  EXPECT_EQ(
      call(ApiRoute::login, {{"identifiant", "nouveau"}, {"pin_hash_hex", "p4"}, {"mot_de_passe_hash_hex", "m4"}}).code,
      401);
  login("nouveau", "p9", "m9");
}

// After kFailuresBeforeThrottle failures the identifier is locked, even for the right PIN, while
// other identifiers still log in.
TEST_F(ServiceTest, RepeatedFailuresThrottleTheIdentifierWithDoublingDelays) {
  const auto attempt = [&](const std::string& pin) {
    return call(ApiRoute::login, {{"identifiant", "oper"}, {"pin_hash_hex", pin}});
  };
  for (int i = 0; i < kFailuresBeforeThrottle; ++i) EXPECT_EQ(attempt("bad").code, 401);
  const HttpAnswer throttled = attempt("p2");  // even the right PIN waits
  EXPECT_EQ(throttled.code, 429);
  EXPECT_EQ(body_of(throttled)["erreur"], "Trop de tentatives de connexion : réessayez dans quelques minutes.");
  EXPECT_EQ(call(ApiRoute::login, {{"identifiant", "lect"}, {"pin_hash_hex", "p3"}}).code, 200);  // others unaffected

  // 60,001 ms later the lock has passed. The next failure, the sixth, doubles the lock to 120 s,
  // so 119 s later is still 429 and 2 s more lets the login through.
  now += 60'001;
  EXPECT_EQ(attempt("bad").code, 401);  // sixth failure: 120 s
  now += 119'000;
  EXPECT_EQ(attempt("p2").code, 429);
  now += 2'000;
  EXPECT_EQ(attempt("p2").code, 200);  // success resets the count

  // The success cleared the count, so one failure fewer than the threshold does not lock the
  // account again.
  for (int i = 0; i < kFailuresBeforeThrottle - 1; ++i) EXPECT_EQ(attempt("bad").code, 401);
  EXPECT_EQ(attempt("p2").code, 200);
}

// Twenty failures would double far past the cap, yet the lock ends at 900,000 ms (15 minutes):
// 899,999 is still throttled and 900,000 is not.
TEST_F(ServiceTest, ThrottleDelayIsCappedAtFifteenMinutes) {
  const std::string key = login_key("oper", testing_support::kPhone);
  for (int i = 0; i < 20; ++i) record_failure(state.login_failures, key, now);
  EXPECT_TRUE(throttled(state.login_failures, key, now + 899'999));
  EXPECT_FALSE(throttled(state.login_failures, key, now + 900'000));
}

// Refusal messages in check order: missing token, unknown token, more than 5 minutes idle (which
// also revokes the session), revoked session, past expire_le_ms, inactive account (which revokes),
// and missing account.
TEST_F(ServiceTest, SessionCheckRefusals) {
  const std::string token = login("gestion", "p1", "m1");
  const auto snapshot_with = [&](const std::string& t) { return call(ApiRoute::snapshot, {}, t); };
  const auto refused_with = [&](const std::string& t, const std::string& message) {
    const HttpAnswer answer = snapshot_with(t);
    EXPECT_EQ(answer.code, 401);
    EXPECT_EQ(body_of(answer)["erreur"], message);
  };

  refused_with("", "Jeton de session manquant.");
  refused_with(std::string(64, '0'), "Session inconnue ou expirée.");

  // Exactly 300,000 ms idle still passes and resets the idle clock, so the next 300,001 ms is
  // measured from here.
  now += 300'000;  // exactly 5 minutes idle still passes and refreshes the activity
  EXPECT_EQ(snapshot_with(token).code, 200);
  now += 300'001;
  refused_with(token, "Session expirée après 5 minutes d'inactivité.");
  EXPECT_EQ(state.sessions[0]["revoquee"], true);
  refused_with(token, "Session révoquée par le Propriétaire.");

  // A new login from the same device replaces the earlier session: each is found by its token.
  const auto session_with = [&](const std::string& t) -> Json& {
    for (auto& session : state.sessions) {
      if (session["token"] == t) return session;
    }
    throw std::runtime_error("session absente");
  };
  const std::string second = login("gestion", "p1", "m1");
  session_with(second)["expire_le_ms"] = now - 1;
  refused_with(second, "Session expirée (durée maximale de 24 heures atteinte).");

  const std::string third = login("gestion", "p1", "m1");
  // The account is deactivated directly in state, not through a snapshot, and the next session
  // check still catches it and revokes the session.
  state.accounts[0]["actif"] = false;
  refused_with(third, "Ce compte a été révoqué par le Propriétaire.");
  EXPECT_EQ(session_with(third)["revoquee"], true);

  const std::string fourth = login("oper", "p2");
  // With the account removed from state, the session's account can no longer be found and the
  // check refuses it with its own message.
  state.accounts.erase(1);
  refused_with(fourth, "Compte collaborateur introuvable.");
}

// The snapshot answer holds the account without secrets, the tables, the tombstones and the
// revision, and it moves derniere_activite_ms to now. Its body equals compact_text of the parsed
// JSON, so the output is canonical.
TEST_F(ServiceTest, SnapshotRouteGivesTheDataWithoutSecrets) {
  const std::string token = login("oper", "p2");
  now += 1000;
  const HttpAnswer answer = call(ApiRoute::snapshot, {}, token);
  ASSERT_EQ(answer.code, 200);
  const Json body = body_of(answer);
  EXPECT_EQ(body["compte"], Json({{"id", "a-oper"}, {"identifiant", "oper"}, {"role", "operateur"}, {"actif", true}}));
  EXPECT_EQ(body["tables"], state.tables);
  EXPECT_EQ(body["tombstones"], state.tombstones);
  EXPECT_EQ(body["revision"], state.revision);
  EXPECT_EQ(state.sessions[0]["derniere_activite_ms"], now);
  EXPECT_EQ(answer.body, compact_text(body));  // keys in byte order, no white space

  // Every change is visible in the next answer.
  ASSERT_EQ(upsert(token, {{"id", "r7"}}, "u7").code, 200);
  EXPECT_EQ(body_of(call(ApiRoute::snapshot, {}, token))["tables"]["commandes_ferronnerie"].back()["id"], "r7");
  apply_snapshot(state, {{"tables", {{"stock_ferronnerie", Json::array()}}}});
  const Json after_push = body_of(call(ApiRoute::snapshot, {}, token));
  EXPECT_EQ(after_push["tables"], state.tables);
  EXPECT_EQ(after_push["revision"], state.revision);
}

// A snapshot that marks the first account inactive revokes that account's session at once, while
// the other account's session keeps working.
TEST_F(ServiceTest, SnapshotDeactivatingAnAccountRevokesItsSessionsAtOnce) {
  const std::string gestion = login("gestion", "p1", "m1");
  const std::string oper = login("oper", "p2");
  Json snapshot = testing_support::team_snapshot(now);
  snapshot["comptes"][0]["actif"] = false;
  apply_snapshot(state, snapshot);
  EXPECT_EQ(state.sessions[0]["revoquee"], true);
  EXPECT_EQ(state.sessions[1]["revoquee"], false);
  EXPECT_EQ(call(ApiRoute::snapshot, {}, gestion).code, 401);
  EXPECT_EQ(call(ApiRoute::snapshot, {}, oper).code, 200);
}

// Logout revokes the token both in memory and in the state file. An empty or unknown token still
// gets 200 with ok true.
TEST_F(ServiceTest, LogoutRevokesTheTokenAndAlwaysAnswersOk) {
  const std::string token = login("oper", "p2");
  EXPECT_EQ(call(ApiRoute::logout, {}, token).body, R"({"ok":true})");
  EXPECT_EQ(state.sessions[0]["revoquee"], true);
  EXPECT_EQ(read_state_file()["sessions"][0]["revoquee"], true);
  EXPECT_EQ(call(ApiRoute::logout, {}, "").body, R"({"ok":true})");
  EXPECT_EQ(call(ApiRoute::logout, {}, "inconnu").code, 200);
}

}  // namespace
}  // namespace velkor::collab
