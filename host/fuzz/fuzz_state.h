#pragma once
// A small team, its data and one open session per role, built once and copied for each input so
// that every run starts from the same state (a finding reproduces from its input alone).
#include "collab/collab_service.h"
#include "collab/json_fields.h"
#include "collab/snapshot.h"

namespace velkor::fuzzing {

using collab::Json;

inline constexpr std::int64_t kNow = 1'781'049'600'000;

// Short tokens the fuzzer finds easily: "Bearer tg" (gestionnaire), "to" (operateur), "tl" (lecteur).
inline collab::CollabState team_state() {
  collab::CollabState state;
  state.now_ms = [] { return kNow; };
  state.state_file_for = [](const std::string&) { return std::optional<std::filesystem::path>(); };
  collab::apply_snapshot(state, Json::parse(R"({
        "app_nom":"VELKOR Ferlando Pro","identifiant_paquet":"com.velkor.ferlando",
        "structure":{"nomOrganisme":"Atelier"},
        "comptes":[
          {"id":"g","identifiant":"gest","role":"gestionnaire","actif":true,"pin_hash_hex":"p","sel_hex":"s"},
          {"id":"o","identifiant":"oper","role":"operateur","actif":true,"pin_hash_hex":"p"},
          {"id":"l","identifiant":"lect","role":"lecteur","actif":true,"pin_hash_hex":"p"},
          {"id":"n","identifiant":"neuf","actif":true,"premier_acces":true,"pin_hash_hex":"p"}],
        "invitations":[{"code":"123456","collaborateur_id":"n","statut":"active","expire_le_ms":1781050000000}],
        "tables":{"t":[{"id":"r1","version_enregistrement":2,"cree_le":"2026-01-01T00:00:00.000Z"}],"u":[]},
        "tombstones":[{"table":"t","id":"r0","deleted_at":"x","deleted_by":"y"}]})"));
  for (const auto& [token, account] : {std::pair{"tg", "g"}, {"to", "o"}, {"tl", "l"}}) {
    state.sessions.push_back({{"token", token},
                              {"compte_id", account},
                              {"identifiant", account},
                              {"role", "gestionnaire"},
                              {"cree_le_ms", kNow},
                              {"derniere_activite_ms", kNow},
                              {"expire_le_ms", kNow + 86'400'000},
                              {"revoquee", false}});
  }
  state.pending_mutations.push_back(
      {{"op_uuid", "op0"}, {"type", "upsert"}, {"table", "t"}, {"record", {{"id", "r2"}}}, {"utilisateur", "g"}});
  state.applied_op_uuids.push_back("op0");
  return state;
}

// Every JSON answer must be JSON: a broken one would break the collaborator's page.
inline void require_json(const std::string& text) {
  if (Json::parse(text, nullptr, false).is_discarded()) __builtin_trap();
}

}  // namespace velkor::fuzzing
