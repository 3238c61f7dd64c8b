/*
 * Turns the program's arguments into one run mode, an optional screenshot file and at most one
 * French usage error; help_text is the usage printed for --help. Arguments are read left to right
 * and reading stops at the first error, so the error field describes the first problem found.
 */
#include "app/command_line.h"

namespace velkor::app {

std::string help_text() {
  return "Usage : velkor [option]\n"
         "\n"
         "Sans option, ouvre la fenêtre de VELKOR Ferlando Pro.\n"
         "\n"
         "  --self-check        ouvre la fenêtre, vérifie IndexedDB, Web Crypto, localStorage,\n"
         "                      sessionStorage et les ressources intégrées, affiche une ligne par\n"
         "                      vérification et se termine (statut 0 si tout est correct)\n"
         "  --screenshot FICHIER  enregistre une capture PNG de la fenêtre une fois l'interface affichée\n"
         "  --bridge-stdio      sans fenêtre : une requête JSON par ligne sur l'entrée standard\n"
         "                      {\"id\", \"commande\", \"args\"}, une réponse JSON par ligne en sortie\n"
         "  --bench-startup     affiche le délai entre le lancement et le premier affichage de l'interface\n"
         "  --version           affiche la version\n"
         "  --help              affiche cette aide\n"
         "\n"
         "Variables d'environnement : VELKOR_WEBVIEW_AUTOMATION=1 autorise le pilotage par WebKitWebDriver ;\n"
         "avec lui, VELKOR_IMPRESSION_PDF=FICHIER imprime dans ce fichier PDF (dialogue validé seul).\n";
}

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine result;
  bool mode_given = false;
  // Repeating the same mode is accepted ("--help -h"); a different mode after one was already
  // given, as in "--version --help", sets the error naming the later option.
  auto set_mode = [&](RunMode mode, const std::string& option) {
    if (mode_given && result.mode != mode) {
      result.error = "Options incompatibles : " + option + " ne se combine pas avec l'option précédente.";
    }
    result.mode = mode;
    mode_given = true;
  };
  for (std::size_t i = 0; i < args.size() && result.error.empty(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--self-check")
      set_mode(RunMode::SelfCheck, arg);
    else if (arg == "--bridge-stdio")
      set_mode(RunMode::BridgeStdio, arg);
    else if (arg == "--bench-startup")
      set_mode(RunMode::BenchStartup, arg);
    else if (arg == "--version")
      set_mode(RunMode::Version, arg);
    else if (arg == "--help" || arg == "-h")
      set_mode(RunMode::Help, arg);
    else if (arg == "--screenshot" || arg.starts_with("--screenshot=")) {
      // "--screenshot" is 12 characters, so only the "=" form has text after it:
      // "--screenshot=a.png" gives "a.png", while "--screenshot=" gives an empty name and the
      // error below.
      std::string file = arg.size() > 12 ? arg.substr(13) : "";
      if (arg == "--screenshot") {
        if (i + 1 >= args.size()) {
          result.error = "Option --screenshot : nom de fichier manquant.";
          break;
        }
        // The next argument is consumed as the file name whatever it looks like, so it is never
        // read as an option.
        file = args[++i];
      }
      if (file.empty()) result.error = "Option --screenshot : nom de fichier manquant.";
      result.screenshot = file;
    } else {
      result.error = "Option inconnue : " + arg;
    }
  }
  // Checked after the loop so that option order does not matter; Window, SelfCheck and
  // BenchStartup take a screenshot, the other modes refuse it.
  if (result.error.empty() && result.screenshot &&
      (result.mode == RunMode::BridgeStdio || result.mode == RunMode::Version || result.mode == RunMode::Help)) {
    result.error = "Option --screenshot : seulement avec la fenêtre.";
  }
  return result;
}

}  // namespace velkor::app
