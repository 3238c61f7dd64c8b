#pragma once
// The tables the host holds for collaborators. Every change of CollabState::tables goes through
// here, so that the index by id and the revision of each record's last change (change_ledger.h)
// always describe them. `revision` is the revision the state reaches with the change.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "collab/collab_state.h"

namespace velkor::collab {

// The held record with this id (the first one), or null.
Json* held_record(CollabState& state, std::string_view table, const std::string& id);

// Puts the record in place of the held one with its id, or appends it (the table is created when
// missing); its revision becomes `revision` and any removal remembered for it is forgotten.
void put_held_record(CollabState& state, const std::string& table, Json record, std::uint64_t revision);

// Removes every held record whose id is one of `ids`; the removal of those that were held is
// remembered at `revision`. Answers whether anything was removed.
bool remove_held_records(CollabState& state, const std::string& table, const std::set<std::string>& ids,
                         std::uint64_t revision);

// The tables of a full push, whole: a record equal to the held one keeps its revision, any other
// gets `revision`, and held records that are gone are removed at `revision`. When records cannot be
// told apart (no text id, the same id twice, a table that is not an array) or nothing was pushed
// before, no delta reaches back before `revision`.
void replace_held_tables(CollabState& state, Json tables, std::uint64_t revision);

// Lays the queued phone changes over tables the main device pushed (it has not stored them yet):
// an upsert replaces the record with its id or is appended, a delete removes every record with its id.
void lay_pending_changes(Json& tables, const Json& pending_mutations);

// After a change that cannot be described record by record (tables read back from elsewhere):
// no delta reaches back before `revision`.
void forget_changes_before(CollabState& state, std::uint64_t revision);

// The held records changed after `revision`, by table.
std::map<std::string, Json> records_changed_since(const CollabState& state, std::uint64_t revision);

// [{"id","table"}] of the records removed after `revision`.
Json removals_since(const CollabState& state, std::uint64_t revision);

}  // namespace velkor::collab
