#include "platform/file_system.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "platform/windows/wide_text.h"

namespace velkor::platform {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Device names Windows reserves in every folder: "CON", "nul.txt" or "Com1 .pdf" all name the device.
bool is_reserved_device_name(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  std::string word;
  for (const char c : stem) word.push_back(upper(c));
  static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  for (const auto device : kDevices) {
    if (word == device) return true;
  }
  return word.size() == 4 && (word.starts_with("COM") || word.starts_with("LPT")) && word[3] >= '0' && word[3] <= '9';
}

}  // namespace

void write_file_to_disk(const std::filesystem::path& file, std::string_view bytes) {
  const HANDLE out =
      CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
  DWORD failure = 0;
  while (!bytes.empty() && failure == 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(out, bytes.data(), chunk, &written, nullptr) || written == 0) {
      failure = GetLastError();
      if (failure == 0) failure = ERROR_WRITE_FAULT;
    } else {
      bytes.remove_prefix(written);
    }
  }
  if (failure == 0 && !FlushFileBuffers(out)) failure = GetLastError();
  if (!CloseHandle(out) && failure == 0) failure = GetLastError();
  if (failure != 0) throw std::system_error(static_cast<int>(failure), std::system_category());
}

void replace_file(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  // Write-through: the call returns once the move is flushed, so a crash right after a save that
  // answered success cannot leave the old document in place.
  if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
  }
}

std::string adapt_name_to_file_system(std::string_view name) {
  // Windows silently drops trailing dots and spaces: the file would not be the one answered.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  std::string adapted;
  if (!name.empty() && is_reserved_device_name(name)) adapted = "_";
  adapted.append(name);
  return adapted;
}

}  // namespace velkor::platform
