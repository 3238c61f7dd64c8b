/*
 * Exercises the Dispatcher, which turns a command name and JSON arguments into a reply holding ok
 * with either resultat or erreur, and the CommandRunner, which answers raw request text on worker
 * threads. Each test builds its Dispatcher over a fresh WifiRuntime, so commands added with
 * add_command and snapshots pushed through the bridge last only for that test. Argument checks are
 * driven through enregistrer_fichier_local and ouvrir_url_externe, whose French messages name the
 * argument and the type expected. call_request first checks the shape of the request, then
 * dispatches it.
 */
#include "commands/dispatcher.h"

#include <gtest/gtest.h>

#include "commands/command_runner.h"
#include "common/command_error.h"
#include "test_support.h"

using nlohmann::json;
using velkor::commands::Dispatcher;

class DispatcherTest : public ::testing::Test {
 protected:
  velkor::collab::WifiRuntime runtime;
  // Built from runtime, which is declared first because members are built in declaration order and
  // the dispatcher needs it to exist.
  Dispatcher dispatcher{runtime};
};

TEST_F(DispatcherTest, UnknownCommandIsNamed) {
  EXPECT_EQ(dispatcher.call("formater_disque", json::object()),
            (json{{"ok", false}, {"erreur", "Commande hôte inconnue : formater_disque"}}));
}

TEST_F(DispatcherTest, MissingOrMistypedArgumentsAreNamedInFrench) {
  const json valid = {
      {"dossierApp", "VELKOR"}, {"nomFichier", "a.pdf"}, {"contenuBase64", "QUJD"}, {"ouvrirApres", false}};
  struct Case {
    const char* key;
    json value;  // null: removed
    const char* error;
  };
  for (const Case& c : {Case{"nomFichier", nullptr, "Argument « nomFichier » manquant."},
                        Case{"dossierApp", 42, "Argument « dossierApp » invalide : texte attendu."},
                        Case{"contenuBase64", json::array(), "Argument « contenuBase64 » invalide : texte attendu."},
                        Case{"ouvrirApres", "oui", "Argument « ouvrirApres » invalide : booléen attendu."},
                        Case{"ouvrirApres", nullptr, "Argument « ouvrirApres » manquant."}}) {
    // Each case starts again from the full valid set, so exactly one argument is wrong or missing
    // per call.
    json args = valid;
    if (c.value.is_null())
      args.erase(c.key);
    else
      args[c.key] = c.value;
    EXPECT_EQ(dispatcher.call("enregistrer_fichier_local", args), (json{{"ok", false}, {"erreur", c.error}})) << c.key;
  }
  EXPECT_EQ(dispatcher.call("ouvrir_url_externe", json::object())["erreur"], "Argument « url » manquant.");
}

TEST_F(DispatcherTest, RequestShapesAreChecked) {
  EXPECT_EQ(dispatcher.call_request(json::array())["erreur"], "Requête invalide : objet JSON attendu.");
  EXPECT_EQ(dispatcher.call_request({{"args", json::object()}})["erreur"],
            "Requête invalide : « commande » doit être un texte.");
  EXPECT_EQ(dispatcher.call_request({{"commande", "ouvrir_url_externe"}, {"args", "x"}})["erreur"],
            "Requête invalide : « args » doit être un objet JSON.");
  // No arguments at all: the command itself names what is missing.
  EXPECT_EQ(dispatcher.call_request({{"commande", "ouvrir_url_externe"}})["erreur"], "Argument « url » manquant.");
}

TEST_F(DispatcherTest, HostCommandsAnswerResultsAndUnexpectedFailuresBecomeErrors) {
  // The command reads n with at(), so a call without n throws json's out_of_range from inside the
  // command; the crash check below relies on that.
  dispatcher.add_command("double", [](const json& args) { return json(args.at("n").get<int>() * 2); });
  // The text of a CommandError becomes the erreur unchanged, while any other exception gets the
  // internal-error prefix.
  dispatcher.add_command("refus", [](const json&) -> json { throw velkor::common::CommandError("Refus : motif"); });
  EXPECT_EQ(dispatcher.call("double", {{"n", 21}}), (json{{"ok", true}, {"resultat", 42}}));
  EXPECT_EQ(dispatcher.call("refus", json::object()), (json{{"ok", false}, {"erreur", "Refus : motif"}}));
  const auto crash = dispatcher.call("double", json::object());  // json::out_of_range inside the command
  EXPECT_FALSE(crash["ok"].get<bool>());
  EXPECT_TRUE(crash["erreur"].get<std::string>().starts_with("Erreur interne de l'hôte : "));
}

TEST_F(DispatcherTest, RunnerAnswersEveryRequestOffTheCallingThread) {
  // Answers the hash of the thread that ran it, so the reply shows whether the runner used a
  // thread other than the caller's.
  dispatcher.add_command("fil",
                         [](const json&) { return json(std::hash<std::thread::id>{}(std::this_thread::get_id())); });
  std::mutex mutex;
  std::vector<std::string> replies;
  {
    // Two workers; the three requests cover a valid call, text that is not JSON and an unknown
    // command.
    velkor::commands::CommandRunner runner(dispatcher, 2);
    for (const char* request : {R"({"commande":"fil","args":{}})", "pas du json", R"({"commande":"inconnue"})"}) {
      // Replies may arrive from several worker threads at once, so pushing into the vector is
      // guarded by the mutex.
      runner.submit(request, [&](std::string reply) {
        std::lock_guard lock(mutex);
        replies.push_back(std::move(reply));
      });
    }
  }  // the destructor lets queued requests finish
  ASSERT_EQ(replies.size(), 3u);
  std::sort(replies.begin(), replies.end());
  const auto caller = std::hash<std::thread::id>{}(std::this_thread::get_id());
  bool saw_thread = false, saw_unreadable = false, saw_unknown = false;
  for (const auto& text : replies) {
    const auto reply = json::parse(text);
    if (reply["ok"] == true) {
      saw_thread = true;
      EXPECT_NE(reply["resultat"].get<std::size_t>(), caller);
    } else if (reply["erreur"].get<std::string>().starts_with("Requête JSON illisible : ")) {
      saw_unreadable = true;
    } else if (reply["erreur"] == "Commande hôte inconnue : inconnue") {
      saw_unknown = true;
    }
  }
  EXPECT_TRUE(saw_thread && saw_unreadable && saw_unknown);
}

TEST(ReplyText, InvalidUtf8IsReplacedNotThrown) {
  // The byte 0xff cannot appear in UTF-8; reply_text must still produce text, with the replacement
  // character in its place instead of throwing.
  const auto text = velkor::commands::reply_text({{"ok", true}, {"resultat", std::string("/tmp/\xff.pdf")}});
  EXPECT_NE(text.find("\xEF\xBF\xBD"), std::string::npos);
}

TEST_F(DispatcherTest, ChangePushIsACommandOfTheBridge) {
  EXPECT_EQ(dispatcher.call("pousser_changements_wifi", json::object())["erreur"],
            "Argument « changementsJson » manquant.");
  EXPECT_EQ(dispatcher.call("pousser_changements_wifi", {{"changementsJson", 12}})["erreur"],
            "Argument « changementsJson » invalide : texte attendu.");
  const auto invalid = dispatcher.call("pousser_changements_wifi", {{"changementsJson", "{"}});
  EXPECT_FALSE(invalid["ok"].get<bool>());
  EXPECT_TRUE(invalid["erreur"].get<std::string>().starts_with("Changements JSON invalides : ")) << invalid.dump();

  // A full snapshot is stored first; its answer carries the instance and the revision that a later
  // push of changes must build on.
  const auto full =
      dispatcher.call("maj_snapshot_wifi", {{"snapshotJson", R"({"tables":{"commandes_ferronnerie":[]}})"}});
  const json pushed = json::parse(full["resultat"].get<std::string>());
  // The changes name the same instance and add one row to a table that the snapshot holds.
  const json changes = {{"instance", pushed["instance"]}, {"tables", {{"commandes_ferronnerie", {{{"id", "r1"}}}}}}};
  const auto reply = dispatcher.call("pousser_changements_wifi", {{"changementsJson", changes.dump()}});
  ASSERT_TRUE(reply["ok"].get<bool>()) << reply.dump();
  // An accepted push answers the same instance with a revision one above the snapshot's.
  EXPECT_EQ(json::parse(reply["resultat"].get<std::string>()),
            (json{{"instance", pushed["instance"]}, {"ok", true}, {"revision", pushed["revision"].get<int>() + 1}}));
}
