// Windows mapping of the user's folders: the environment variables first (so that a profile moved
// by the administrator, or a test, is honoured), then the known folders the shell reports.
#include <windows.h>
#include <shlobj.h>

#include "platform/user_folders.h"
#include "platform/windows/wide_text.h"

namespace velkor::platform {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> known_folder(REFKNOWNFOLDERID id) {
  wchar_t* folder = nullptr;
  std::optional<fs::path> result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder)) && folder && *folder) {
    result = fs::path(folder);
  }
  CoTaskMemFree(folder);
  return result;
}

std::optional<fs::path> environment_path(const wchar_t* name) {
  if (auto value = windows::environment(name)) return fs::path(*value);
  return std::nullopt;
}

}  // namespace

fs::path documents_base_folder() {
  if (auto profile = environment_path(L"USERPROFILE")) return *profile / L"Documents";
  if (auto documents = known_folder(FOLDERID_Documents)) return *documents;
  if (auto local = environment_path(L"LOCALAPPDATA")) return *local;
  return fs::current_path();
}

std::optional<fs::path> local_app_data_folder() {
  if (auto local = environment_path(L"LOCALAPPDATA")) return local;
  return known_folder(FOLDERID_LocalAppData);
}

}  // namespace velkor::platform
