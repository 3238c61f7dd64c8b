/*
 * Keeps CollabState::tables and the ledger in step: each put, removal or full replacement updates
 * the table array, each record's position and changed_at, the changes set ordered by (revision,
 * key), and the removals set with its removed_at lookup. Delta readers walk those ordered sets
 * upward from revision + 1. Positions go stale when records leave an array, so lookups check them
 * and then reindex or search. Removals are capped at kMaxRemovalsKept, and dropping one raises
 * oldest_delta_revision. lay_pending_changes works only on a caller's Json and never touches the
 * ledger.
 */
#include "collab/held_tables.h"

#include <algorithm>
#include <unordered_map>

#include "collab/json_fields.h"

namespace velkor::collab {
namespace {

using Entries = std::unordered_map<std::string, HeldRecord>;

// A record counts only as an object with a non-empty string "id"; the pointer refers into the
// record, so it is good only while that record is unchanged.
const std::string* id_of(const Json& record) {
  if (!record.is_object()) return nullptr;
  const auto it = record.find("id");
  if (it == record.end() || !it->is_string()) return nullptr;
  const auto& id = it->get_ref<const std::string&>();
  return id.empty() ? nullptr : &id;
}

// removals (ordered by revision, for removals_since) and removed_at (key to revision) must change
// together, or an entry becomes stale or unreachable.
void forget_removal(ChangeLedger& ledger, const RecordKey& key) {
  const auto it = ledger.removed_at.find(key);
  if (it == ledger.removed_at.end()) return;
  ledger.removals.erase({it->second, key});
  ledger.removed_at.erase(it);
}

// Forgetting first keeps one removal per key: a record removed at 5 and again at 9 is listed once,
// at 9.
void remember_removal(ChangeLedger& ledger, RecordKey key, std::uint64_t revision) {
  forget_removal(ledger, key);
  ledger.removals.insert({revision, key});
  ledger.removed_at.emplace(std::move(key), revision);
  // Example: with the cap exceeded and the oldest removal at 12, that entry is dropped and
  // oldest_delta_revision becomes at least 12.
  while (ledger.removals.size() > kMaxRemovalsKept) {
    const auto oldest = ledger.removals.begin();
    // A phone older than this removal would not learn of it.
    ledger.oldest_delta_revision = std::max(ledger.oldest_delta_revision, oldest->first);
    ledger.removed_at.erase(oldest->second);
    ledger.removals.erase(oldest);
  }
}

// The changes entry is keyed by the old changed_at, so it is erased before changed_at is
// overwritten; an equal revision leaves both untouched.
void set_changed_at(ChangeLedger& ledger, const RecordKey& key, HeldRecord& held, std::uint64_t revision) {
  if (held.changed_at == revision) return;
  ledger.changes.erase({held.changed_at, key});
  held.changed_at = revision;
  ledger.changes.insert({revision, key});
}

// Positions read again from the array (after records left it); revisions are kept.
void reindex(Entries& entries, const Json& table) {
  // Walking down from the end lets an earlier duplicate overwrite a later one's position; ids with
  // no entry get none.
  for (std::size_t position = table.size(); position-- > 0;) {  // the first record with an id wins
    if (const std::string* id = id_of(table[position])) {
      const auto it = entries.find(*id);
      if (it != entries.end()) it->second.position = position;
    }
  }
}

// A stored position is trusted only while the array still has a record with the same id there.
bool position_holds(const Json& table, const HeldRecord& held, const std::string& id) {
  if (held.position >= table.size()) return false;
  const std::string* found = id_of(table[held.position]);
  return found != nullptr && *found == id;
}

}  // namespace

Json* held_record(CollabState& state, std::string_view table_name, const std::string& id) {
  const auto table = state.tables.find(table_name);
  if (table == state.tables.end() || !table->is_array()) return nullptr;
  const auto entries = state.ledger.records.find(table_name);
  if (entries == state.ledger.records.end()) return nullptr;
  const auto held = entries->second.find(id);
  if (held == entries->second.end()) return nullptr;
  // A mismatch means the array shifted; one reindex of the whole table is tried before answering
  // null.
  if (!position_holds(*table, held->second, id)) {
    reindex(entries->second, *table);
    if (!position_holds(*table, held->second, id)) return nullptr;
  }
  return &(*table)[held->second.position];
}

void put_held_record(CollabState& state, const std::string& table_name, Json record, std::uint64_t revision) {
  const std::string* id_text = id_of(record);
  if (id_text == nullptr) return;
  const std::string id = *id_text;
  // operator[] creates a missing table, and a table that is not an array is replaced by an empty
  // one, losing its contents.
  Json& table = state.tables[table_name];
  if (!table.is_array()) table = Json::array();
  ChangeLedger& ledger = state.ledger;
  Entries& entries = ledger.records[table_name];
  RecordKey key{table_name, id};
  // held_record found the id in entries, so entries[id] creates nothing here.
  if (Json* held = held_record(state, table_name, id)) {
    *held = std::move(record);
    set_changed_at(ledger, key, entries[id], revision);
  } else {
    // An entry whose record cannot be found even after reindexing is dropped with its changes
    // entry, and the record is appended as new.
    if (const auto stale = entries.find(id); stale != entries.end()) {
      ledger.changes.erase({stale->second.changed_at, key});
      entries.erase(stale);
    }
    HeldRecord fresh{table.size(), revision};
    table.push_back(std::move(record));
    entries.emplace(id, fresh);
    ledger.changes.insert({revision, key});
  }
  // A record put back after a removal must not reach a phone as both changed and removed.
  forget_removal(ledger, key);
}

bool remove_held_records(CollabState& state, const std::string& table_name, const std::set<std::string>& ids,
                         std::uint64_t revision) {
  const auto table_it = state.tables.find(table_name);
  if (table_it == state.tables.end() || !table_it->is_array() || ids.empty()) return false;
  auto& items = table_it->get_ref<Json::array_t&>();
  // remove_if moves kept records to the front in order; records with a listed id are removed even
  // when unindexed, but only indexed ones get a removal.
  const auto kept = std::remove_if(items.begin(), items.end(), [&](const Json& record) {
    const std::string* id = id_of(record);
    return id != nullptr && ids.contains(*id);
  });
  // Nothing matched: the ledger is untouched and nothing is remembered.
  if (kept == items.end()) return false;
  items.erase(kept, items.end());
  ChangeLedger& ledger = state.ledger;
  Entries& entries = ledger.records[table_name];
  for (const auto& id : ids) {
    const auto held = entries.find(id);
    if (held == entries.end()) continue;
    RecordKey key{table_name, id};
    ledger.changes.erase({held->second.changed_at, key});
    entries.erase(held);
    remember_removal(ledger, std::move(key), revision);
  }
  // Records after the first removed one moved down, so positions are read again.
  reindex(entries, *table_it);
  return true;
}

void replace_held_tables(CollabState& state, Json tables, std::uint64_t revision) {
  ChangeLedger& ledger = state.ledger;
  bool distinct = tables.is_object();
  // The new index is built whole before the ledger is touched, then diffed against the old one.
  std::map<std::string, Entries, std::less<>> fresh;
  if (tables.is_object()) {
    for (auto& [name, table] : tables.items()) {
      Entries& entries = fresh[name];
      if (!table.is_array()) {
        distinct = false;
        continue;
      }
      const auto old_entries = ledger.records.find(name);
      const auto old_table = state.tables.find(name);
      const bool had_table =
          old_entries != ledger.records.end() && old_table != state.tables.end() && old_table->is_array();
      entries.reserve(table.size());
      for (std::size_t position = 0; position < table.size(); ++position) {
        const std::string* id = id_of(table[position]);
        // An unindexable record stays in the table but gets no entry, and deltas can no longer
        // describe the push record by record.
        if (id == nullptr || entries.contains(*id)) {
          distinct = false;
          continue;
        }
        std::uint64_t changed_at = revision;
        // Example: held "a" at old position 2 with changed_at 7; if the old array's element 2
        // equals the pushed "a", it keeps 7 wherever it now sits, otherwise it gets `revision`.
        if (had_table) {
          const auto held = old_entries->second.find(*id);
          if (held != old_entries->second.end() && held->second.position < old_table->size() &&
              (*old_table)[held->second.position] == table[position]) {
            changed_at = held->second.changed_at;
          }
        }
        entries.emplace(*id, HeldRecord{position, changed_at});
      }
    }
  }
  // Held records that are gone, and those whose revision moved.
  for (auto& [name, entries] : ledger.records) {
    const auto now_held = fresh.find(name);
    for (const auto& [id, held] : entries) {
      const HeldRecord* kept = nullptr;
      if (now_held != fresh.end()) {
        const auto it = now_held->second.find(id);
        if (it != now_held->second.end()) kept = &it->second;
      }
      // Unchanged entries are skipped; a changed one loses its old changes entry (the next loop
      // adds the new one), and a vanished one is remembered as removed.
      if (kept != nullptr && kept->changed_at == held.changed_at) continue;
      RecordKey key{name, id};
      ledger.changes.erase({held.changed_at, key});
      if (kept == nullptr) remember_removal(ledger, std::move(key), revision);
    }
  }
  for (const auto& [name, entries] : fresh) {
    const auto old_entries = ledger.records.find(name);
    for (const auto& [id, held] : entries) {
      if (old_entries != ledger.records.end()) {
        const auto it = old_entries->second.find(id);
        // New or changed records get a changes entry at their revision, and any remembered removal
        // is forgotten.
        if (it != old_entries->second.end() && it->second.changed_at == held.changed_at) continue;
      }
      RecordKey key{name, id};
      forget_removal(ledger, key);
      ledger.changes.insert({held.changed_at, std::move(key)});
    }
  }
  ledger.records = std::move(fresh);
  // On the first push, or when records could not be told apart, no delta may reach back before
  // this revision.
  if (!distinct || !ledger.holds_pushed_data) {
    ledger.oldest_delta_revision = std::max(ledger.oldest_delta_revision, revision);
  }
  ledger.holds_pushed_data = true;
  // A push that is not an object leaves an empty object, matching the empty index in fresh.
  state.tables = tables.is_object() ? std::move(tables) : Json::object();
}

// Mutations apply in order; a non-object tables or a non-array list does nothing.
void lay_pending_changes(Json& tables, const Json& pending_mutations) {
  if (!tables.is_object() || !pending_mutations.is_array()) return;
  std::unordered_map<std::string, std::unordered_map<std::string, std::size_t>> positions;
  // Each table's id index is built on its first upsert; try_emplace keeps the first position of a
  // duplicate id.
  const auto index_of = [&](const std::string& name,
                            const Json& table) -> std::unordered_map<std::string, std::size_t>& {
    auto [it, created] = positions.try_emplace(name);
    if (created) {
      for (std::size_t i = 0; i < table.size(); ++i) {
        if (const std::string* id = id_of(table[i])) it->second.try_emplace(*id, i);
      }
    }
    return it->second;
  };
  for (const auto& mutation : pending_mutations) {
    const std::string name = text_field(mutation, "table");
    if (name.empty()) continue;
    Json& table = tables[name];
    if (table.is_null()) table = Json::array();
    if (!table.is_array()) continue;
    const std::string type = text_field(mutation, "type");
    if (type == "upsert") {
      const auto record = mutation.find("record");
      if (record == mutation.end()) continue;
      auto& index = index_of(name, table);
      // The index never holds an empty id, so an upsert whose id text is empty is always appended.
      const std::string id = text_field(*record, "id");
      const auto found = index.find(id);
      if (found != index.end()) {
        table[found->second] = *record;
      } else {
        if (!id.empty()) index.emplace(id, table.size());
        table.push_back(*record);
      }
    } else if (type == "delete") {
      const std::string id = text_field(mutation, "id");
      auto& items = table.get_ref<Json::array_t&>();
      const auto kept =
          std::remove_if(items.begin(), items.end(), [&](const Json& r) { return text_field(r, "id") == id; });
      if (kept == items.end()) continue;
      items.erase(kept, items.end());
      // Every record with the id goes and later positions shift, so the cached index is dropped.
      positions.erase(name);  // read again at its next use
    }
  }
}

// Only raises the bound; recorded changes and removals stay.
void forget_changes_before(CollabState& state, std::uint64_t revision) {
  state.ledger.oldest_delta_revision = std::max(state.ledger.oldest_delta_revision, revision);
}

std::map<std::string, Json> records_changed_since(const CollabState& state, std::uint64_t revision) {
  std::map<std::string, Json> changed;
  const ChangeLedger& ledger = state.ledger;
  // Pairs compare revision first, so every change at or before `revision` is skipped; asked for
  // 10, this starts at 11.
  for (auto it = ledger.changes.lower_bound({revision + 1, RecordKey{}}); it != ledger.changes.end(); ++it) {
    const RecordKey& key = it->second;
    const auto entries = ledger.records.find(key.table);
    const auto table = state.tables.find(key.table);
    if (entries == ledger.records.end() || table == state.tables.end() || !table->is_array()) continue;
    const auto held = entries->second.find(key.id);
    if (held == entries->second.end()) continue;
    const Json* record = nullptr;
    if (position_holds(*table, held->second, key.id)) {
      record = &(*table)[held->second.position];
    } else {
      // With the position stale, the first record with the id is searched for; the const state
      // cannot be reindexed.
      const auto found = std::find_if(table->begin(), table->end(), [&](const Json& r) {
        const std::string* id = id_of(r);
        return id != nullptr && *id == key.id;
      });
      if (found != table->end()) record = &*found;
    }
    if (record == nullptr) continue;
    Json& list = changed[key.table];
    if (list.is_null()) list = Json::array();
    list.push_back(*record);
  }
  return changed;
}

Json removals_since(const CollabState& state, std::uint64_t revision) {
  Json removed = Json::array();
  const ChangeLedger& ledger = state.ledger;
  // Same bound as changes; remember_removal keeps one entry per key, so no record is listed twice.
  for (auto it = ledger.removals.lower_bound({revision + 1, RecordKey{}}); it != ledger.removals.end(); ++it) {
    removed.push_back({{"id", it->second.id}, {"table", it->second.table}});
  }
  return removed;
}

}  // namespace velkor::collab
