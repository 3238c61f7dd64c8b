// The machine under the fuzz targets, for the services of host/platform/ that the commands and the
// server use: no Documents or application data folder, a read-only disk and an opener that only
// checks what it is handed. The fuzz build links this file in place of platform/linux/, so no
// command run by the fuzzer writes a file or starts a program, whatever command the dispatcher
// gains; a new platform service leaves the fuzz build without a definition until it has its
// double here.
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "commands/external_links.h"
#include "platform/file_system.h"
#include "platform/system_error_text.h"
#include "platform/system_opener.h"
#include "platform/user_folders.h"

namespace velkor::platform {

// As on a machine where even the working directory is unavailable: a save is refused with its
// French text before anything is created.
std::filesystem::path documents_base_folder() {
  throw std::filesystem::filesystem_error("aucun dossier Documents sur la machine de fuzzing",
                                          std::make_error_code(std::errc::no_such_file_or_directory));
}

// No application data folder: the collaboration state lives in memory only.
std::optional<std::filesystem::path> local_app_data_folder() { return std::nullopt; }

void write_file_to_disk(const std::filesystem::path&, std::string_view) {
  throw std::system_error(EROFS, std::generic_category());
}

void replace_file(const std::filesystem::path&, const std::filesystem::path&) {
  throw std::system_error(EROFS, std::generic_category());
}

// The Linux rule, which keeps every name it is given.
std::string adapt_name_to_file_system(std::string_view name) { return std::string(name); }

std::string error_text(const std::error_code& error) { return error.message(); }

// Nothing is opened. With no Documents folder no saved file can reach here, so only an address
// the user may open is acceptable: anything else is a finding.
void open_with_default_application(const std::string& target) {
  if (!commands::is_allowed_external_url(target)) __builtin_trap();
}

}  // namespace velkor::platform
