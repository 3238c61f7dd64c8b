#pragma once
// One rule for the records a collaborator sends: what the main device stores (an object of field
// values) and nothing it could not send back. The host accepts a record only when the snapshot
// that will carry it back, wrapped three levels deeper and written as a text inside the bridge
// request, stays within the limits the host applies to that snapshot.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "collab/collab_state.h"

namespace velkor::collab {

inline constexpr std::size_t kMaxRecordFields = 256;
inline constexpr std::size_t kMaxFieldNameBytes = 128;
inline constexpr std::size_t kMaxRecordTextBytes = 256 * 1024;  // one text value
inline constexpr std::size_t kMaxRecordDepth = 4;               // the record itself is level 1
inline constexpr std::size_t kMaxRecordBytes = 1024 * 1024;     // the whole record, as JSON
// Room kept in the bridge request for what surrounds the tables in a snapshot (the command's
// envelope, the structure's keys); the structure's images are in the size of the last push.
inline constexpr std::size_t kSnapshotEnvelopeRoom = 1024 * 1024;

inline constexpr const char* kSharingFullMessage =
    "Espace de partage plein : l'appareil principal ne pourrait plus renvoyer ses données. "
    "Réessayez après sa prochaine synchronisation.";

// The French refusal of a record that does not follow the rule, or nullopt when it does.
std::optional<std::string> record_refusal(const Json& record);

// Bytes a JSON text takes once written as a JSON string (as the snapshot travels in the bridge
// request): quotes and backslashes doubled, control characters as \u00XX.
std::size_t text_wire_bytes(std::string_view text);

// True when a record costing `record_wire_bytes` still fits in the snapshot the main device
// will push back, given the last push and what was accepted since.
bool fits_in_snapshot(const CollabState& state, std::size_t record_wire_bytes);

}  // namespace velkor::collab
