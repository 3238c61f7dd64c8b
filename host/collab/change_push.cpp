/*
 * Applies an incremental push from the main device to the host's copy. change_push_refusal checks
 * the push's shape; apply_change_push accepts it only for the current instance after a full push,
 * and otherwise asks for a full one. ChangeApplier gives every change one revision, one past the
 * current one, and lays the phones' queued changes over each pushed record. It removes records
 * only after all upserts and tracks the change in transmitted size. The revision and the snapshot
 * size are updated only when something changed.
 */
#include "collab/change_push.h"

#include <map>
#include <set>
#include <vector>

#include "collab/held_tables.h"
#include "collab/json_fields.h"
#include "collab/record_rules.h"
#include "collab/snapshot.h"

namespace velkor::collab {
namespace {

const Json* member(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

bool has_text(const Json& object, const char* key) {
  const Json* value = member(object, key);
  return value != nullptr && value->is_string() && !value->get_ref<const std::string&>().empty();
}

// The phones' queued changes by record, in queue order.
using PendingByRecord = std::map<RecordKey, std::vector<const Json*>>;

// The pointers point into state.pending_mutations, so the index is valid only while that array is
// unchanged; a mutation without a table, an id, or an "upsert"/"delete" type is left out.
PendingByRecord pending_by_record(const Json& pending_mutations) {
  PendingByRecord by_record;
  for (const auto& mutation : pending_mutations) {
    const std::string table = text_field(mutation, "table");
    const std::string type = text_field(mutation, "type");
    std::string id;
    if (type == "upsert") {
      const Json* record = mutation.is_object() ? member(mutation, "record") : nullptr;
      if (record != nullptr) id = text_field(*record, "id");
    } else if (type == "delete") {
      id = text_field(mutation, "id");
    }
    if (!table.empty() && !id.empty()) by_record[{table, id}].push_back(&mutation);
  }
  return by_record;
}

std::size_t wire_cost(const Json& record) { return text_wire_bytes(compact_text(record)); }

class ChangeApplier {
 public:
  explicit ChangeApplier(CollabState& state)
      : state_(state), revision_(state.revision + 1), pending_(pending_by_record(state.pending_mutations)) {}

  std::uint64_t revision() const { return revision_; }

  // The record as the phones must see it: the pushed value (nullopt: removed), then the phones'
  // queued changes of that record on top.
  void settle(const std::string& table, const std::string& id, std::optional<Json> pushed) {
    // The last queued change decides: if the main device pushes a record that a phone has queued
    // for deletion, the record ends removed, and a queued upsert replaces the pushed value.
    if (const auto queued = pending_.find({table, id}); queued != pending_.end()) {
      for (const Json* mutation : queued->second) {
        if (text_field(*mutation, "type") == "upsert") {
          pushed = (*mutation)["record"];
        } else {
          pushed.reset();
        }
      }
    }
    if (!pushed) {
      removed_[table].insert(id);
      return;
    }
    const Json* held = held_record(state_, table, id);
    // An identical record keeps its revision and size.
    if (held != nullptr && *held == *pushed) return;
    // The size change is new minus old: a 120-byte record replaced by a 150-byte one adds 30.
    wire_bytes_ += static_cast<std::int64_t>(wire_cost(*pushed));
    if (held != nullptr) wire_bytes_ -= static_cast<std::int64_t>(wire_cost(*held));
    put_held_record(state_, table, std::move(*pushed), revision_);
    changed_ = true;
  }

  void remove_settled() {
    for (const auto& [table, ids] : removed_) {
      for (const auto& id : ids) {
        if (const Json* held = held_record(state_, table, id))
          wire_bytes_ -= static_cast<std::int64_t>(wire_cost(*held));
      }
      // remove_held_records is called first so that it runs even when changed_ is already true.
      changed_ = remove_held_records(state_, table, ids, revision_) || changed_;
    }
  }

  void note_change() { changed_ = true; }
  bool changed() const { return changed_; }
  std::int64_t wire_bytes() const { return wire_bytes_; }

 private:
  CollabState& state_;
  const std::uint64_t revision_;
  const PendingByRecord pending_;
  std::map<std::string, std::set<std::string>> removed_;
  bool changed_ = false;
  std::int64_t wire_bytes_ = 0;
};

}  // namespace

// Returns the first French message for a malformed push, nullopt otherwise; every part is
// optional, so {} passes, unknown keys are ignored, and the accounts, invitations and tombstones
// lists are checked only for being lists.
std::optional<std::string> change_push_refusal(const Json& changes) {
  if (!changes.is_object()) return "un objet JSON est attendu.";
  if (const Json* v = member(changes, "instance"); v && !v->is_string()) return "« instance » doit être un texte.";
  if (const Json* tables = member(changes, "tables")) {
    if (!tables->is_object()) return "« tables » doit être un objet (table → liste d'enregistrements).";
    for (const auto& [name, records] : tables->items()) {
      if (name.empty()) return "« tables » contient une table sans nom.";
      if (!records.is_array()) return "la table « " + name + " » doit être une liste d'enregistrements.";
      for (const auto& record : records) {
        if (!record.is_object() || !has_text(record, "id")) {
          return "la table « " + name + " » contient un enregistrement sans identifiant texte « id ».";
        }
      }
    }
  }
  if (const Json* removals = member(changes, "suppressions")) {
    if (!removals->is_array()) return "« suppressions » doit être une liste.";
    for (const auto& removal : *removals) {
      if (!removal.is_object() || !has_text(removal, "table") || !has_text(removal, "id")) {
        return "chaque suppression doit porter les textes « table » et « id ».";
      }
    }
  }
  for (const char* key : {"comptes", "invitations", "tombstones"}) {
    if (const Json* v = member(changes, key); v && !v->is_array())
      return "« " + std::string(key) + " » doit être une liste.";
  }
  if (const Json* v = member(changes, "structure"); v && !v->is_object()) return "« structure » doit être un objet.";
  return std::nullopt;
}

ChangePushResult apply_change_push(CollabState& state, const Json& changes) {
  const std::string instance = text_field(changes, "instance");
  // After a restart the ledger has a new instance and no pushed data, so any incremental push gets
  // full_required and nothing is touched.
  if (!state.ledger.holds_pushed_data || instance.empty() || instance != state.ledger.instance) {
    return ChangePushResult::full_required;
  }
  ChangeApplier applier(state);
  if (apply_pushed_parts(state, changes, applier.revision())) applier.note_change();
  if (const Json* tables = member(changes, "tables")) {
    for (const auto& [name, records] : tables->items()) {
      for (const auto& record : records) applier.settle(name, text_field(record, "id"), record);
    }
  }
  // Suppressions are settled after the tables, so a record both pushed and suppressed ends removed
  // unless a phone's queued upsert brings it back.
  if (const Json* removals = member(changes, "suppressions")) {
    for (const auto& removal : *removals) {
      applier.settle(text_field(removal, "table"), text_field(removal, "id"), std::nullopt);
    }
  }
  applier.remove_settled();
  if (applier.changed()) {
    state.revision = applier.revision();
    // The snapshot the main device would push now, measured from the last full one: what
    // collaborators' records are weighed against (record_rules.h). The phones' records accepted
    // since and not yet pulled still count.
    const std::int64_t bytes = static_cast<std::int64_t>(state.snapshot_wire_bytes) + applier.wire_bytes();
    // Clamped at zero: a snapshot counted at 10,000 bytes that loses 12,000 becomes 0.
    state.snapshot_wire_bytes = bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
    state.wire_bytes_since_push = state.pending_bytes;
  }
  // Also returned when nothing changed; the revision then stays where it was.
  return ChangePushResult::applied;
}

}  // namespace velkor::collab
