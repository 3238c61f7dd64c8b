// Two properties over any text a collaborator may send as a change:
// - whatever the service accepts can be pushed back: once the main device has pulled it, its next
//   snapshot, written as a text inside the bridge request, is read in full by the bridge and by
//   `maj_snapshot_wifi` (nesting, size and value limits included);
// - the depth guard agrees with the parsed tree: a text the guard lets through and the reader
//   parses is exactly as deep as the guard counted, and holds no more values than it bounded.
#include <cstdint>
#include <string>

#include "collab/host_commands.h"
#include "common/command_error.h"
#include "common/json_limits.h"
#include "fuzz_state.h"

namespace {

using namespace velkor;
using collab::Json;

struct TreeMeasure {
  std::size_t depth = 0;
  std::size_t values = 0;
};

TreeMeasure measure(const Json& value, std::size_t level = 0) {
  TreeMeasure result{level, 1};
  if (!value.is_structured()) return result;
  result.depth = level + 1;
  for (const auto& item : value) {
    const TreeMeasure inner = measure(item, level + 1);
    result.depth = std::max(result.depth, inner.depth);
    result.values += inner.values;
  }
  return result;
}

void check_depth_guard(const std::string& text) {
  const std::size_t guarded = common::json_depth(text);
  if (guarded > common::kMaxJsonDepth || common::has_nul_byte(text)) return;
  const Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return;
  const TreeMeasure tree = measure(parsed);
  if (tree.depth != guarded) __builtin_trap();
  if (tree.values > common::json_value_bound(text)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const collab::CollabState kTeam = fuzzing::team_state();
  const std::string text(reinterpret_cast<const char*>(data), size);
  check_depth_guard(text);

  // The text as the body of a change by the manager's session ("Bearer tg").
  collab::CollabState state = kTeam;
  collab::HttpRequest request;
  request.bearer_token = "tg";
  request.client_address = "192.168.1.9";
  request.body = text;
  const collab::HttpAnswer answer = collab::handle_api(state, collab::ApiRoute::mutate, request);
  fuzzing::require_json(answer.body);
  if (answer.code != 200) return 0;

  // The main device pulls, stores, and pushes all of its data back through the bridge.
  collab::pull_mutations(state);
  const Json snapshot = {{"structure", state.structure},
                         {"comptes", state.accounts},
                         {"invitations", state.invitations},
                         {"tables", state.tables},
                         {"tombstones", state.tombstones}};
  const std::string snapshot_json = snapshot.dump(-1, ' ', false, Json::error_handler_t::replace);
  const std::string bridge_request =
      Json{{"commande", "maj_snapshot_wifi"}, {"args", {{"snapshotJson", snapshot_json}}}}.dump();
  if (!common::read_json_limited(bridge_request, common::kMaxBridgeRequestBytes).ok()) __builtin_trap();
  collab::WifiRuntime runtime;
  runtime.state = kTeam;
  try {
    collab::maj_snapshot_wifi(runtime, snapshot_json);
  } catch (const common::CommandError&) {
    __builtin_trap();  // accepted from a collaborator, refused from the main device: sharing would freeze
  }
  return 0;
}
