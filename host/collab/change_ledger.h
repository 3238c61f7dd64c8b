#pragma once
// What changed in the host's copy, and when: the revision at which each held record last changed,
// the revision at which removed records left (the most recent ones), and the last change of the
// structure, of the tombstones and of each account as a phone sees it. A phone that holds revision
// d is sent only what changed after d. The records are also indexed by id here, so that a change
// pushed by the main device finds its record without walking the table.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

namespace velkor::collab {

// Removed records remembered for the phones' deltas; past it the oldest are forgotten and a phone
// older than them gets the whole snapshot.
inline constexpr std::size_t kMaxRemovalsKept = 20'000;

// 32 lower-case hexadecimal characters from the system's random source.
std::string new_instance_id();

struct RecordKey {
  std::string table;
  std::string id;
  auto operator<=>(const RecordKey&) const = default;
};

struct HeldRecord {
  std::size_t position = 0;      // in the table's array (the first record with this id)
  std::uint64_t changed_at = 0;  // revision of its last change
};

struct ChangeLedger {
  // Chosen anew at each start of the program and of the server, never saved: a phone or a main
  // device that names another one holds revisions of another life of the host.
  std::string instance = new_instance_id();
  // The main device pushed its tables at least once since the instance was chosen.
  bool holds_pushed_data = false;
  // The lowest revision from which a delta is complete.
  std::uint64_t oldest_delta_revision = 0;
  // table -> id -> position and revision of the records held.
  std::map<std::string, std::unordered_map<std::string, HeldRecord>, std::less<>> records;
  // (revision, record) of the held records, in revision order.
  std::set<std::pair<std::uint64_t, RecordKey>> changes;
  // Records removed, with the revision of their removal (bounded by kMaxRemovalsKept).
  std::map<RecordKey, std::uint64_t> removed_at;
  std::set<std::pair<std::uint64_t, RecordKey>> removals;
  std::uint64_t structure_changed_at = 0;
  std::uint64_t tombstones_changed_at = 0;
  std::map<std::string, std::uint64_t, std::less<>> account_changed_at;  // by account id
};

}  // namespace velkor::collab
