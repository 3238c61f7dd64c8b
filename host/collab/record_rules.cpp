/*
 * Checks a collaborator's record against limits on depth, breadth, text and total size, and prices
 * what it adds to the snapshot sent back. text_wire_bytes prices a record's text as it is escaped
 * inside the bridge request. fits_in_snapshot compares that price with the room left after the
 * last push and what was accepted since.
 */
#include "collab/record_rules.h"

#include "common/json_limits.h"

namespace velkor::collab {
namespace {

// The first refusal found in a value at `depth` (the record is 1; only objects and lists count as levels).
std::optional<std::string> value_refusal(const Json& value, std::size_t depth) {
  // Only objects and lists count against depth: a list in a record field is level 2, an object at
  // level 5 is refused, and a string or number inside a level-4 object still passes.
  if (value.is_structured() && depth > kMaxRecordDepth) {
    return "Enregistrement refusé : valeurs trop imbriquées (" + std::to_string(kMaxRecordDepth) + " niveaux au plus).";
  }
  if (value.is_string()) {
    if (value.get_ref<const std::string&>().size() > kMaxRecordTextBytes) {
      return "Enregistrement refusé : texte trop long (" + std::to_string(kMaxRecordTextBytes) +
             " octets au plus par valeur).";
    }
    return std::nullopt;
  }
  if (value.is_object()) {
    if (value.size() > kMaxRecordFields) {
      return "Enregistrement refusé : plus de " + std::to_string(kMaxRecordFields) + " champs.";
    }
    for (const auto& [key, item] : value.items()) {
      if (key.size() > kMaxFieldNameBytes) {
        return "Enregistrement refusé : nom de champ trop long (" + std::to_string(kMaxFieldNameBytes) +
               " octets au plus).";
      }
      if (auto refused = value_refusal(item, depth + 1)) return refused;
    }
    return std::nullopt;
  }
  if (value.is_array()) {
    if (value.size() > kMaxRecordFields) {
      return "Enregistrement refusé : plus de " + std::to_string(kMaxRecordFields) + " valeurs dans une liste.";
    }
    for (const auto& item : value) {
      if (auto refused = value_refusal(item, depth + 1)) return refused;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> record_refusal(const Json& record) {
  if (!record.is_object()) return "Enregistrement refusé : un objet de valeurs de champs est attendu.";
  if (auto refused = value_refusal(record, 1)) return refused;
  // The replace handler keeps invalid UTF-8 from throwing while the serialized size is measured.
  if (record.dump(-1, ' ', false, Json::error_handler_t::replace).size() > kMaxRecordBytes) {
    return "Enregistrement refusé : fiche trop volumineuse (" + std::to_string(kMaxRecordBytes / 1024) +
           " Kio au plus).";
  }
  return std::nullopt;
}

std::size_t text_wire_bytes(std::string_view text) {
  std::size_t bytes = 2;  // the quotes around it
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Example: the three characters a, quote, b cost 2 for the quotes + 1 + 2 + 1 = 6 bytes.
    if (c == '"' || c == '\\') {
      bytes += 2;
    } else if (byte < 0x20) {
      bytes += 6;
    } else {
      bytes += 1;
    }
  }
  return bytes;
}

bool fits_in_snapshot(const CollabState& state, std::size_t record_wire_bytes) {
  const std::size_t limit = common::kMaxBridgeRequestBytes - kSnapshotEnvelopeRoom;
  const std::size_t used = state.snapshot_wire_bytes + state.wire_bytes_since_push;
  // Testing used against the limit first keeps the unsigned subtraction from wrapping round to a
  // huge room.
  return used <= limit && record_wire_bytes <= limit - used;
}

}  // namespace velkor::collab
