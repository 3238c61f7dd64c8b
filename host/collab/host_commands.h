#pragma once
// The server commands of the bridge. Each returns its result text or throws
// velkor::common::CommandError with the French text.
#include <cstdint>
#include <string>

#include "collab/collab_service.h"
#include "collab/wifi_runtime.h"

namespace velkor::collab {

std::string demarrer_serveur_wifi(WifiRuntime& runtime, std::uint16_t port, const std::string& snapshot_json);
void arreter_serveur_wifi(WifiRuntime& runtime);
std::string etat_serveur_wifi(WifiRuntime& runtime);
// {"instance","ok":true,"revision"}
std::string maj_snapshot_wifi(WifiRuntime& runtime, const std::string& snapshot_json);
// Only what changed since the last push (change_push.h): {"instance","ok":true,"revision"}, or
// {"complet_requis":true,"instance","ok":false} when the main device must push the full snapshot
// (its instance is not the host's, or the host holds no pushed data). Throws with a French text
// when the argument is not a change push.
std::string pousser_changements_wifi(WifiRuntime& runtime, const std::string& changes_json);
std::string tirer_mutations_wifi(WifiRuntime& runtime, PullMode mode = PullMode::remove);
// The main device names the operations it has stored durably; they leave the host's queue and its
// state file. Answers {"ok":true,"restantes":n}. Elements that are not texts are refused.
std::string accuser_mutations_wifi(WifiRuntime& runtime, const Json& op_uuids);
void revoquer_session_wifi(WifiRuntime& runtime, const std::string& token);
// {"ok": true, "compte_trouve": bool}
std::string desactiver_compte_wifi(WifiRuntime& runtime, const std::string& account_id);

}  // namespace velkor::collab
