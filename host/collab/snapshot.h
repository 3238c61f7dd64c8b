#pragma once
// Applying the data pushed by the main device.
#include "collab/collab_state.h"

namespace velkor::collab {

// Takes each known key of the snapshot object (other types leave the field unchanged), keeps
// server-side changes of accounts and invitations until they are pulled, re-applies pending
// mutations on top of the new tables, and raises the revision.
void apply_snapshot(CollabState& state, const Json& snapshot);

// Applies one queued mutation to a table array (upsert replaces or appends, delete removes).
void replay_mutation(Json& table, const Json& mutation);

}  // namespace velkor::collab
