// The real program, started with --bridge-stdio, answering one JSON line per request line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "test_support.h"

using nlohmann::json;
using velkor::testing::run_process;
using velkor::testing::TempDir;

namespace {

// Each output line must parse as JSON; a line that does not makes json::parse throw and fails the
// test.
std::vector<json> answer_lines(const std::string& output) {
  std::vector<json> lines;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) lines.push_back(json::parse(line));
  return lines;
}

}  // namespace

TEST(StdioTransport, AnswersEveryLineInOrderAndKeepsGoingAfterBadInput) {
  TempDir work;
  const auto record = work.path() / "ouverture.txt";
#ifdef _WIN32
  // The URL carries cmd metacharacters (&, |, >) so the record proves they reached the handler as
  // one unchanged argument.
  velkor::testing::FakeOpener opener(record);
  const std::string url = "https://wa.me/242?text=Bonjour&echo|del>x";
#else
  // The fake xdg-open is the only program on the PATH set below; quotes and $(id) in the URL show
  // whether any shell expanded it.
  velkor::testing::install_fake_opener(work.path() / "bin", record);
  const std::string url = "https://wa.me/242?text=Bonjour \"$(id)\"";
#endif
  // Six request lines: a save, a line that is not JSON, an unknown command ended by CRLF, an http
  // URL, an https URL, and a save without id and with a numeric file name. Each must get one
  // answer, in order.
  const std::string input =
      json{{"id", 1},
           {"commande", "enregistrer_fichier_local"},
           {"args",
            {{"dossierApp", "VELKOR Ferlando Pro"},
             {"nomFichier", "Devis été.pdf"},
             {"contenuBase64", "QUJD"},
             {"ouvrirApres", false}}}}
          .dump() +
      "\n" + "ceci n'est pas du JSON\n" +
      json{{"id", "b"}, {"commande", "commande_absente"}, {"args", json::object()}}.dump() + "\r\n" +
      json{{"id", 3}, {"commande", "ouvrir_url_externe"}, {"args", {{"url", "http://wa.me/242"}}}}.dump() + "\n" +
      json{{"id", 4}, {"commande", "ouvrir_url_externe"}, {"args", {{"url", url}}}}.dump() + "\n" +
      json{{"commande", "enregistrer_fichier_local"}, {"args", {{"nomFichier", 5}}}}.dump() + "\n";

  // USERPROFILE puts Documents inside the temp folder, and both display variables are emptied so
  // no window can open.
  const auto result = run_process({VELKOR_EXECUTABLE, "--bridge-stdio"}, work.path(), input,
                                  {{"USERPROFILE", work.path().string()},
                                   {"PATH", (work.path() / "bin").string()},
                                   {"DISPLAY", ""},
                                   {"WAYLAND_DISPLAY", ""}});
  ASSERT_EQ(result.exit_status, 0);
  const auto answers = answer_lines(result.output);
  ASSERT_EQ(answers.size(), 6u) << result.output;

  // Each "é" of "Devis été.pdf" becomes "_", giving "Devis _t_.pdf"; the file holds "ABC", the
  // base64 decoding of "QUJD".
  const auto saved = (work.path() / "Documents" / "VELKOR Ferlando Pro" / "Devis _t_.pdf").string();
  EXPECT_EQ(answers[0], (json{{"id", 1}, {"ok", true}, {"resultat", saved}}));
  EXPECT_EQ(velkor::testing::read_text(saved), "ABC");

  // An unparsable line has no readable id, so its answer carries null.
  EXPECT_EQ(answers[1]["id"], nullptr);
  EXPECT_EQ(answers[1]["ok"], false);
  EXPECT_TRUE(answers[1]["erreur"].get<std::string>().starts_with("Requête JSON illisible : "));

  EXPECT_EQ(answers[2], (json{{"id", "b"}, {"ok", false}, {"erreur", "Commande hôte inconnue : commande_absente"}}));
  EXPECT_EQ(answers[3]["id"], 3);
  EXPECT_TRUE(answers[3]["erreur"].get<std::string>().starts_with("Ouverture refusée : "));
  EXPECT_EQ(answers[4], (json{{"id", 4}, {"ok", true}, {"resultat", nullptr}}));
  // The fake opener renames its record into place, so it is complete once seen; it must hold the
  // URL exactly as sent.
  EXPECT_EQ(velkor::testing::wait_for_file(record), url + "\n");
  // No id was sent, so null comes back; the error names the missing dossierApp rather than the
  // numeric nomFichier.
  EXPECT_EQ(answers[5], (json{{"id", nullptr}, {"ok", false}, {"erreur", "Argument « dossierApp » manquant."}}));
}

TEST(StdioTransport, VersionHelpAndBadOptions) {
  TempDir work;
  const auto version = run_process({VELKOR_EXECUTABLE, "--version"}, work.path(), "");
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.output, "VELKOR Ferlando Pro 1.2.0\n");
  const auto help = run_process({VELKOR_EXECUTABLE, "--help"}, work.path(), "");
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_NE(help.output.find("--bridge-stdio"), std::string::npos);
  EXPECT_EQ(run_process({VELKOR_EXECUTABLE, "--nimporte"}, work.path(), "").exit_status, 2);
}

#ifdef _WIN32
TEST(StdioTransport, WindowNotYetBuiltEndsWithStartupError) {
  TempDir work;
  // Only the Windows run_process collects standard error, which is where the startup message is
  // checked.
  const auto result = run_process({VELKOR_EXECUTABLE}, work.path(), "");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(result.errors.starts_with("Erreur au démarrage de l'application VELKOR : ")) << result.errors;
}
#else
TEST(StdioTransport, WindowWithoutDisplayEndsWithStartupError) {
  TempDir work;
  // The POSIX run_process reads only standard output, so /bin/sh with 2>&1 folds the error text
  // into it.
  const auto result = run_process({"/bin/sh", "-c", std::string(VELKOR_EXECUTABLE) + " 2>&1"}, work.path(), "",
                                  {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_NE(result.exit_status, 0);
  EXPECT_TRUE(result.output.starts_with("Erreur au démarrage de l'application VELKOR : ")) << result.output;
}
#endif
