#pragma once
// Reading the accounts pushed by the main device.
#include <string_view>

#include "collab/collab_state.h"

namespace velkor::collab {

// The identifier as compared: trimmed and lower-cased.
std::string normalized_identifier(std::string_view identifier);

// First account whose lower-cased `identifiant` equals the normalised identifier, or null.
Json* find_account_by_identifier(CollabState& state, std::string_view identifier);

// Copy of the account without `sel_hex`, `pin_hash_hex` and `mot_de_passe_hash_hex`.
Json without_secrets(const Json& account);

// The account's `role`, "operateur" when it has none (what a session opened on it carries).
std::string role_of(const Json& account);

// What a role may do through the API; a role value other than the four known ones has the
// reader's rights.
struct RoleRights {
  bool write = false;
  bool remove = false;
};
RoleRights rights_of_role(std::string_view role);

// The public data of an account as the salt and invitation answers give it.
Json public_login_data(const Json& account);

}  // namespace velkor::collab
