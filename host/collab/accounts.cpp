/*
 * Reads the account objects held in CollabState: lookup by identifier, a copy stripped of secret
 * fields, the role and its rights, and the fields a login screen may see.
 */
#include "collab/accounts.h"

#include "collab/json_fields.h"
#include "collab/utf8_text.h"

namespace velkor::collab {

std::string normalized_identifier(std::string_view identifier) { return unicode_lower(trim(identifier)); }

Json* find_account_by_identifier(CollabState& state, std::string_view identifier) {
  const std::string wanted = normalized_identifier(identifier);
  for (auto& account : state.accounts) {
    // Stored identifiers are lower-cased but not trimmed, and the first match wins, so two
    // accounts with the same identifier resolve to the earlier one.
    if (unicode_lower(text_field(account, "identifiant")) == wanted) return &account;
  }
  return nullptr;
}

Json without_secrets(const Json& account) {
  Json copy = account;
  if (copy.is_object()) {
    copy.erase("sel_hex");
    copy.erase("pin_hash_hex");
    copy.erase("mot_de_passe_hash_hex");
  }
  return copy;
}

std::string role_of(const Json& account) {
  const std::string role = text_field(account, "role");
  return role.empty() ? "operateur" : role;
}

RoleRights rights_of_role(std::string_view role) {
  if (role == "proprietaire" || role == "gestionnaire") return {true, true};
  if (role == "operateur") return {true, false};
  return {};
}

Json public_login_data(const Json& account) {
  // The salt is given out, the password hash only as whether it exists.
  return {
      {"sel_hex", text_field(account, "sel_hex")},
      {"a_mot_de_passe", !text_field(account, "mot_de_passe_hash_hex").empty()},
      {"premier_acces", is_true(account, "premier_acces")},
  };
}

}  // namespace velkor::collab
