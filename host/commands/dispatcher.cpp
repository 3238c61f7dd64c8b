/*
 * Maps command names to handlers that read their arguments and return a JSON result. call wraps
 * each result in {"ok": true, "resultat": ...} and turns errors into {"ok": false, "erreur": ...}.
 * call_request first checks the envelope's "commande" and "args", and reply_text serialises the
 * reply. The Wi-Fi commands exist only in builds with VELKOR_WITH_COLLAB.
 */
#include "commands/dispatcher.h"

#include "commands/command_arguments.h"
#include "commands/external_links.h"
#include "commands/file_saving.h"
#include "common/command_error.h"

#ifdef VELKOR_WITH_COLLAB
#include "collab/host_commands.h"
#endif

namespace velkor::commands {

using nlohmann::json;

// runtime is used only when VELKOR_WITH_COLLAB is defined, hence [[maybe_unused]].
Dispatcher::Dispatcher([[maybe_unused]] collab::WifiRuntime& runtime) {
  // Arguments are read one statement at a time so the first missing one, in order, is named.
  add_command("enregistrer_fichier_local", [](const json& args) {
    const auto dossier_app = text_argument(args, "dossierApp");
    const auto nom_fichier = text_argument(args, "nomFichier");
    const auto contenu_base64 = text_argument(args, "contenuBase64");
    const bool ouvrir_apres = boolean_argument(args, "ouvrirApres");
    return json(enregistrer_fichier_local(dossier_app, nom_fichier, contenu_base64, ouvrir_apres));
  });
  add_command("ouvrir_url_externe", [](const json& args) {
    ouvrir_url_externe(text_argument(args, "url"));
    return json();
  });

#ifdef VELKOR_WITH_COLLAB
  // The handlers keep this raw pointer, so the WifiRuntime must outlive the Dispatcher.
  collab::WifiRuntime* wifi = &runtime;
  add_command("demarrer_serveur_wifi", [wifi](const json& args) {
    // The port is read before the snapshot, so a call missing both reports "port".
    const auto port = port_argument(args, "port");
    const auto snapshot_json = text_argument(args, "snapshotJson");
    return json(collab::demarrer_serveur_wifi(*wifi, port, snapshot_json));
  });
  add_command("arreter_serveur_wifi", [wifi](const json&) {
    collab::arreter_serveur_wifi(*wifi);
    return json();
  });
  add_command("etat_serveur_wifi", [wifi](const json&) { return json(collab::etat_serveur_wifi(*wifi)); });
  add_command("maj_snapshot_wifi", [wifi](const json& args) {
    return json(collab::maj_snapshot_wifi(*wifi, text_argument(args, "snapshotJson")));
  });
  add_command("pousser_changements_wifi", [wifi](const json& args) {
    return json(collab::pousser_changements_wifi(*wifi, text_argument(args, "changementsJson")));
  });
  add_command("tirer_mutations_wifi", [wifi](const json& args) {
    // Without "avecAccuse" (older pages) the pull removes what it returns, as it always did.
    const bool with_ack = optional_boolean_argument(args, "avecAccuse", false);
    return json(collab::tirer_mutations_wifi(
        *wifi, with_ack ? collab::PullMode::keep_until_acknowledged : collab::PullMode::remove));
  });
  add_command("accuser_mutations_wifi", [wifi](const json& args) {
    return json(collab::accuser_mutations_wifi(*wifi, list_argument(args, "opUuids")));
  });
  add_command("revoquer_session_wifi", [wifi](const json& args) {
    collab::revoquer_session_wifi(*wifi, text_argument(args, "token"));
    return json();
  });
  add_command("desactiver_compte_wifi", [wifi](const json& args) {
    return json(collab::desactiver_compte_wifi(*wifi, text_argument(args, "compteId")));
  });
#endif
}

// A second registration under the same name replaces the first.
void Dispatcher::add_command(std::string name, Handler handler) { handlers_[std::move(name)] = std::move(handler); }

json error_reply(const std::string& french_text) { return json{{"ok", false}, {"erreur", french_text}}; }

json Dispatcher::call(const std::string& commande, const json& args) const {
  const auto it = handlers_.find(commande);
  if (it == handlers_.end()) return error_reply("Commande hôte inconnue : " + commande);
  try {
    return json{{"ok", true}, {"resultat", it->second(args)}};
  } catch (const common::CommandError& error) {
    return error_reply(error.what());
  } catch (const std::exception& error) {
    // Whatever went wrong inside a command reaches the interface as a failure, never as a crash.
    return error_reply(std::string("Erreur interne de l'hôte : ") + error.what());
  }
}

// Checks run in order: the request must be an object, then "commande" must be a string, then
// "args" must be absent, null or an object.
json Dispatcher::call_request(const json& request) const {
  if (!request.is_object()) return error_reply("Requête invalide : objet JSON attendu.");
  const auto commande = request.find("commande");
  if (commande == request.end() || !commande->is_string()) {
    return error_reply("Requête invalide : « commande » doit être un texte.");
  }
  const auto args = request.find("args");
  // Missing or null "args" becomes an empty object, so a command that needs arguments reports the
  // first missing one by name instead of the object error.
  if (args == request.end() || args->is_null()) return call(commande->get<std::string>(), json::object());
  if (!args->is_object()) return error_reply("Requête invalide : « args » doit être un objet JSON.");
  return call(commande->get<std::string>(), *args);
}

// Compact output (indent -1) without ASCII escaping; the replace handler writes U+FFFD for invalid
// UTF-8 in strings instead of throwing during dump.
std::string reply_text(const json& reply) { return reply.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace velkor::commands
