#pragma once
// Windows versions of the test fixtures (included by test_support.h): the same names and
// behaviour, built on the wide Windows functions so that paths with any letters work.
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "collab/secure_random.h"
#include "platform/path_text.h"
#include "platform/windows/wide_text.h"

namespace velkor::testing {

using platform::windows::utf8;
using platform::windows::wide;

class TempDir {
 public:
  TempDir() {
    unsigned long long random = 0;
    collab::fill_secure_random(&random, sizeof random);
    path_ = std::filesystem::temp_directory_path() / ("velkor-test-" + std::to_string(random));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::optional<std::string> environment_value(const std::string& name) {
  const auto value = platform::windows::environment(wide(name).c_str());
  return value ? std::optional<std::string>(utf8(*value)) : std::nullopt;
}

// Both the process environment (what the program reads and children inherit) and the C runtime's
// copy are changed.
inline void set_environment_value(const std::string& name, const std::optional<std::string>& value) {
  const std::wstring wide_name = wide(name);
  SetEnvironmentVariableW(wide_name.c_str(), value ? wide(*value).c_str() : nullptr);
  _wputenv_s(wide_name.c_str(), value ? wide(*value).c_str() : L"");
}

// A UTF-8 path text, as the commands answer it.
inline std::string read_text(const std::string& utf8_path) { return read_text(platform::path_from_utf8(utf8_path)); }
inline std::string read_text(const char* utf8_path) { return read_text(std::string(utf8_path)); }

#ifdef VELKOR_TEST_OPENER_W  // the recorder program is built for the host tests
// Makes the recorder program the handler of ".pdf" files and of "https" addresses for as long as
// it lives, then puts the previous handlers back. The recorder writes the arguments it receives,
// one per line, into `record`: the test sees exactly what the shell handed over. (The classes
// root is written directly: Wine does not read the per-user classes.)
class FakeOpener {
 public:
  explicit FakeOpener(const std::filesystem::path& record) {
    const std::wstring command =
        L"\"" + std::wstring(VELKOR_TEST_OPENER_W) + L"\" \"" + record.wstring() + L"\" \"%1\"";
    replace(L".pdf", L"VelkorTest.Document");
    replace(L"VelkorTest.Document\\shell\\open\\command", command);
    replace(L"https\\shell\\open\\command", command);
  }
  ~FakeOpener() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        write(it->first, *it->second);
      else
        RegDeleteKeyValueW(HKEY_CLASSES_ROOT, it->first.c_str(), nullptr);
    }
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"VelkorTest.Document");
  }
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

 private:
  // The default value of `key`, remembered before it is replaced.
  void replace(const std::wstring& key, const std::wstring& value) {
    wchar_t old[2048];
    DWORD size = sizeof old;
    const bool existed =
        RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, old, &size) == ERROR_SUCCESS;
    saved_.emplace_back(key, existed ? std::optional<std::wstring>(old) : std::nullopt);
    write(key, value);
  }
  static void write(const std::wstring& key, const std::wstring& value) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) ==
        ERROR_SUCCESS) {
      RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
      RegCloseKey(handle);
    }
  }
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved_;
};
#endif

struct ProcessResult {
  int exit_status = -1;
  std::string output;
  std::string errors;
};

// One argument as CommandLineToArgvW will read it back.
inline std::wstring quoted_argument(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

// Runs a program with the current environment plus `env`, stdin from `input`, and collects its
// standard output and error output.
inline ProcessResult run_process(const std::vector<std::string>& argv, const std::filesystem::path& work,
                                 const std::string& input, const std::map<std::string, std::string>& env = {}) {
  const auto input_file = work / "stdin.txt";
  const auto output_file = work / "stdout.txt";
  const auto error_file = work / "stderr.txt";
  write_text(input_file, input);

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  auto open = [&](const std::filesystem::path& file, bool writing) {
    return CreateFileW(file.c_str(), writing ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = open(input_file, false);
  startup.hStdOutput = open(output_file, true);
  startup.hStdError = open(error_file, true);

  // The environment block: every current variable not overridden, then the overrides.
  std::map<std::wstring, std::wstring> variables;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
    const std::wstring text = entry;
    const auto equals = text.find(L'=', 1);
    if (equals != std::wstring::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  FreeEnvironmentStringsW(block);
  for (const auto& [name, value] : env) variables[wide(name)] = wide(value);
  std::wstring environment;
  for (const auto& [name, value] : variables) environment += name + L"=" + value + L'\0';
  environment.push_back(L'\0');

  std::wstring command_line;
  for (const auto& argument : argv)
    command_line += (command_line.empty() ? L"" : L" ") + quoted_argument(wide(argument));

  ProcessResult result;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                     CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(), work.c_str(), &startup,
                     &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    result.exit_status = static_cast<int>(status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) CloseHandle(handle);
  result.output = read_text(output_file);
  result.errors = read_text(error_file);
  return result;
}

}  // namespace velkor::testing
