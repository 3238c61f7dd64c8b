#pragma once
// Applying only what changed on the main device since its last push: records written, records
// removed, and the accounts, invitations, structure or tombstones when they changed.
#include <optional>
#include <string>

#include "collab/collab_state.h"

namespace velkor::collab {

// The French reason why a change push does not have its shape, or nullopt when it has it:
// {"instance": text, "tables": {table: [records with a text id]}, "suppressions": [{"table","id"}],
//  "comptes": [...], "invitations": [...], "tombstones": [...], "structure": {...}}, each optional.
std::optional<std::string> change_push_refusal(const Json& changes);

enum class ChangePushResult {
  applied,        // the changes are in the host's copy (the revision rose when anything changed)
  full_required,  // another instance, or no full push yet: nothing applied
};

// Applies a change push that has its shape. Phones' changes not pulled yet stay laid over the
// pushed records (the main device has not stored them); records equal to the held ones keep their
// revision, so a push applied twice changes nothing.
ChangePushResult apply_change_push(CollabState& state, const Json& changes);

}  // namespace velkor::collab
