#pragma once
// Applying the data pushed by the main device.
#include <cstdint>
#include <string_view>

#include "collab/collab_state.h"

namespace velkor::collab {

// Takes each known key of the snapshot object (other types leave the field unchanged), keeps
// server-side changes of accounts and invitations until they are pulled, re-applies pending
// mutations on top of the new tables, and raises the revision.
void apply_snapshot(CollabState& state, const Json& snapshot);

// Remembers the size of the snapshot text just applied, as it travels in the bridge request: the
// measure against which collaborators' records are accepted (record_rules.h).
void note_snapshot_size(CollabState& state, std::string_view snapshot_json);

// What a full push and a change push share: app texts, structure, accounts (with the first-access
// secrets set here laid over them and the sessions of inactive accounts revoked), invitations
// (unless changed here and not pulled yet) and tombstones, each when present with its type.
// Changes seen by phones are noted at `revision`. Answers whether anything changed.
bool apply_pushed_parts(CollabState& state, const Json& pushed, std::uint64_t revision);

}  // namespace velkor::collab
