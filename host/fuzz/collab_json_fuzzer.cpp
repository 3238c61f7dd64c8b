// JSON from the main device and from disk: a snapshot pushed through `maj_snapshot_wifi` (first
// byte even, below 0x80), a change push through `pousser_changements_wifi` naming the host's
// instance (first byte even, from 0x80), or the content of the state file (first byte odd), then
// what the service builds from it: the whole and delta snapshot answers, the pull, the status and
// the next state file.
#include <cstdint>
#include <string>

#include "collab/host_commands.h"
#include "collab/http_server.h"
#include "collab/json_fields.h"
#include "collab/sessions.h"
#include "collab/state_file.h"
#include "common/command_error.h"
#include "fuzz_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkor;
  static const collab::CollabState kTeam = fuzzing::team_state();
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  collab::WifiRuntime runtime;
  runtime.state = kTeam;
  if (data[0] % 2 == 0 && data[0] >= 0x80) {
    auto changes = collab::parse_bounded(text, common::kMaxBridgeRequestBytes);
    if (changes && changes->is_object()) (*changes)["instance"] = runtime.state.ledger.instance;
    try {
      fuzzing::require_json(collab::pousser_changements_wifi(runtime, changes ? collab::compact_text(*changes) : text));
    } catch (const common::CommandError&) {
      return 0;  // refused with its French text: nothing changed
    }
  } else if (data[0] % 2 == 0) {
    try {
      fuzzing::require_json(collab::maj_snapshot_wifi(runtime, text));
    } catch (const common::CommandError&) {
      return 0;  // refused with its French text: nothing changed
    }
  } else {
    collab::load_state_text(runtime.state, text);
  }

  collab::HttpRequest snapshot;
  snapshot.bearer_token = "tg";
  fuzzing::require_json(collab::handle_api(runtime.state, collab::ApiRoute::snapshot, snapshot).body);
  snapshot.query = "depuis=1&instance=" + runtime.state.ledger.instance;
  fuzzing::require_json(collab::handle_api(runtime.state, collab::ApiRoute::snapshot, snapshot).body);
  snapshot.query.clear();
  fuzzing::require_json(collab::handle_api(runtime.state, collab::ApiRoute::info, snapshot).body);
  fuzzing::require_json(collab::server_status(runtime));
  collab::note_state_change(runtime.state);
  if (const auto write = collab::take_state_file_write(runtime.state)) fuzzing::require_json(write->content);
  fuzzing::require_json(collab::tirer_mutations_wifi(runtime));
  for (const auto& session : runtime.state.sessions)
    collab::check_session(runtime.state, collab::text_field(session, "token"));
  return 0;
}
