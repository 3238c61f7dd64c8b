#include "platform/file_system.h"

#include <system_error>

namespace velkor::platform {

void replace_file(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  std::error_code error;
  std::filesystem::rename(temporary, target, error);  // rename(2) replaces the target atomically
  if (error) throw std::system_error(error);
}

std::string adapt_name_to_file_system(std::string_view name) { return std::string(name); }

}  // namespace velkor::platform
