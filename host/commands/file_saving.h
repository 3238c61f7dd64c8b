#pragma once
// `enregistrer_fichier_local`: writes a file built by the interface into the user's Documents folder.
#include <string>

namespace velkor::commands {

// Writes the decoded content to <Documents base>/<dossier_app>/<nom_fichier> (both names sanitised),
// replacing a file of that name, opens it when asked (a failure to open is ignored) and returns
// the full path. Throws common::CommandError with the French text on failure.
std::string enregistrer_fichier_local(const std::string& dossier_app, const std::string& nom_fichier,
                                      const std::string& contenu_base64, bool ouvrir_apres);

}  // namespace velkor::commands
