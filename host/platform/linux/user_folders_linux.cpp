// Linux mapping of the user's folders. Windows names (USERPROFILE, LOCALAPPDATA) are honoured first
// so that a configuration written for the Windows program behaves the same here.
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/user_folders.h"

namespace velkor::platform {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<fs::path> absolute_environment_path(const char* name) {
  auto value = environment(name);
  if (!value || !fs::path(*value).is_absolute()) return std::nullopt;  // the XDG rules ignore relative paths
  return fs::path(*value);
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs: "$HOME/relative" or "/absolute". A value that is the home
// folder itself means the user turned the folder off.
std::optional<fs::path> xdg_documents_folder(const fs::path& home) {
  const fs::path config = absolute_environment_path("XDG_CONFIG_HOME").value_or(home / ".config");
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
    std::string value = line.substr(start + kKey.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    value = value.substr(1, value.size() - 2);
    fs::path folder;
    if (value.starts_with("$HOME")) {
      std::string rest = value.substr(5);
      while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
      if (rest.empty()) return std::nullopt;
      folder = home / rest;
    } else if (value.starts_with("/")) {
      folder = value;
    } else {
      return std::nullopt;
    }
    return folder;
  }
  return std::nullopt;
}

}  // namespace

fs::path documents_base_folder() {
  if (auto profile = environment("USERPROFILE")) return fs::path(*profile) / "Documents";
  if (auto home = absolute_environment_path("HOME")) {
    return xdg_documents_folder(*home).value_or(*home / "Documents");
  }
  if (auto local = environment("LOCALAPPDATA")) return fs::path(*local);
  return fs::current_path();
}

std::optional<fs::path> local_app_data_folder() {
  if (auto local = environment("LOCALAPPDATA")) return fs::path(*local);
  if (auto data_home = absolute_environment_path("XDG_DATA_HOME")) return *data_home;
  if (auto home = absolute_environment_path("HOME")) return *home / ".local" / "share";
  return std::nullopt;
}

}  // namespace velkor::platform
