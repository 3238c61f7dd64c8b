/*
 * Reads named members of a command's JSON argument object with type checks. Each failure throws
 * CommandError with a French message naming the argument: required decides presence, and mistyped
 * reports a wrong type.
 */
#include "commands/command_arguments.h"

#include "common/command_error.h"

namespace velkor::commands {
namespace {

const nlohmann::json& required(const nlohmann::json& args, const char* name) {
  if (!args.is_object()) throw common::CommandError("Arguments de commande invalides : objet JSON attendu.");
  const auto it = args.find(name);
  // A null member counts as missing, so it gets the "manquant" error rather than a type error.
  if (it == args.end() || it->is_null()) throw common::CommandError(std::string("Argument « ") + name + " » manquant.");
  return *it;
}

[[noreturn]] void mistyped(const char* name, const char* expected) {
  throw common::CommandError(std::string("Argument « ") + name + " » invalide : " + expected + " attendu.");
}

}  // namespace

std::string text_argument(const nlohmann::json& args, const char* name) {
  const auto& value = required(args, name);
  if (!value.is_string()) mistyped(name, "texte");
  return value.get<std::string>();
}

bool boolean_argument(const nlohmann::json& args, const char* name) {
  const auto& value = required(args, name);
  if (!value.is_boolean()) mistyped(name, "booléen");
  return value.get<bool>();
}

// When args is not an object, boolean_argument is still called, so the caller gets the same "objet
// JSON attendu" error as for any required argument.
bool optional_boolean_argument(const nlohmann::json& args, const char* name, bool absent_value) {
  if (args.is_object()) {
    const auto it = args.find(name);
    if (it == args.end() || it->is_null()) return absent_value;
  }
  return boolean_argument(args, name);
}

nlohmann::json list_argument(const nlohmann::json& args, const char* name) {
  const auto& value = required(args, name);
  if (!value.is_array()) mistyped(name, "liste");
  return value;
}

std::uint16_t port_argument(const nlohmann::json& args, const char* name) {
  const auto& value = required(args, name);
  // The unsigned and signed stored forms are range-checked separately; a negative number or a
  // floating value such as 80.0 falls through to the error.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 0xFFFF) {
    return static_cast<std::uint16_t>(value.get<std::uint64_t>());
  }
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 0xFFFF) {
    return static_cast<std::uint16_t>(value.get<std::int64_t>());
  }
  // mistyped is [[noreturn]], so no return statement is needed after it.
  mistyped(name, "nombre entier de 0 à 65535");
}

}  // namespace velkor::commands
