#pragma once
// Applying the data pushed by the main device.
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

// Applies one queued mutation to a table array (upsert replaces or appends, delete removes).
void replay_mutation(Json& table, const Json& mutation);

}  // namespace velkor::collab
