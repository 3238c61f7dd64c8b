#pragma once
// Windows versions of the test fixtures (see test_support.h): the same names and behaviour, built
// on the wide Windows functions so that paths with any letters work.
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

// Sets (or, with nullopt, removes) environment variables for one test and restores them after.
// Both the process environment (what the program reads and children inherit) and the C runtime's
// copy are changed.
class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<const char*, std::optional<std::string>>> changes) {
    for (const auto& [name, value] : changes) {
      const auto old = platform::windows::environment(wide(name).c_str());
      saved_[name] = old ? std::optional<std::string>(utf8(*old)) : std::nullopt;
      set(name, value);
    }
  }
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) set(name, value);
  }

 private:
  static void set(const std::string& name, const std::optional<std::string>& value) {
    const std::wstring wide_name = wide(name);
    SetEnvironmentVariableW(wide_name.c_str(), value ? wide(*value).c_str() : nullptr);
    _wputenv_s(wide_name.c_str(), value ? wide(*value).c_str() : L"");
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

inline std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A UTF-8 path text, as the commands answer it.
inline std::string read_text(const std::string& utf8_path) { return read_text(platform::path_from_utf8(utf8_path)); }
inline std::string read_text(const char* utf8_path) { return read_text(std::string(utf8_path)); }

inline void write_text(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

#ifdef VELKOR_TEST_OPENER_W  // the recorder program is built for the host tests
// Makes the recorder program the handler of ".pdf" files and of "https" addresses for the current
// user, for as long as it lives. The recorder writes the arguments it receives, one per line, into
// `record`: the test sees exactly what the shell handed over.
class FakeOpener {
 public:
  FakeOpener(const std::filesystem::path& record) {
    const std::wstring command = L"\"" + std::wstring(VELKOR_TEST_OPENER_W) + L"\" \"" + record.wstring() + L"\" \"%1\"";
    set_value(L"Software\\Classes\\.pdf", nullptr, L"VelkorTest.Document");
    set_value(L"Software\\Classes\\VelkorTest.Document\\shell\\open\\command", nullptr, command);
    set_value(L"Software\\Classes\\https", L"URL Protocol", L"");
    set_value(L"Software\\Classes\\https\\shell\\open\\command", nullptr, command);
  }
  ~FakeOpener() {
    for (const wchar_t* key : {L"Software\\Classes\\.pdf", L"Software\\Classes\\VelkorTest.Document", L"Software\\Classes\\https"}) {
      RegDeleteTreeW(HKEY_CURRENT_USER, key);
    }
  }
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

 private:
  static void set_value(const wchar_t* key, const wchar_t* name, const std::wstring& value) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) == ERROR_SUCCESS) {
      RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
      RegCloseKey(handle);
    }
  }
};
#endif

inline std::optional<std::string> wait_for_file(const std::filesystem::path& file,
                                                std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(file)) return read_text(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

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
  for (const auto& argument : argv) command_line += (command_line.empty() ? L"" : L" ") + quoted_argument(wide(argument));

  ProcessResult result;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                     environment.data(), work.c_str(), &startup, &process)) {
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
