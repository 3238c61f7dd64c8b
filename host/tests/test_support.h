/*
 * Gives the host tests file helpers, a scratch folder, scoped environment changes and a
 * child-process runner; on Windows the platform part comes from test_support_windows.h under the
 * same names. run_process writes the input into the work folder, redirects the child's output to a
 * file there and reads it once the child has exited. ScopedEnv uses environment_value and
 * set_environment_value from whichever part was included, so it comes after both.
 */
#pragma once
// Small fixtures shared by the host tests: temporary folders, environment changes, child processes.
// The Windows versions (run under Wine by `make test`) are in test_support_windows.h.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace velkor::testing {

// A file that cannot be opened streams nothing, so the result is an empty string.
inline std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void write_text(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Waits for a file that another process writes (a child under Wine can take seconds to start).
inline std::optional<std::string> wait_for_file(const std::filesystem::path& file,
                                                std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Polled every 20 ms, about 500 checks at the default limit. Only existence is tested, so
  // writers must create the file complete, as the fake openers do by renaming a temporary file.
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(file)) return read_text(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

}  // namespace velkor::testing

#ifdef _WIN32
#include "test_support_windows.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char** environ;

namespace velkor::testing {

class TempDir {
 public:
  TempDir() {
    // mkdtemp fills in the six trailing X characters in place and creates the folder, hence the
    // mutable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "velkor-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    // Owner permissions are restored first so that folders a test made read-only can still be
    // emptied; errors are ignored so the destructor never throws.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::optional<std::string> environment_value(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

inline void set_environment_value(const std::string& name, const std::optional<std::string>& value) {
  if (value)
    setenv(name.c_str(), value->c_str(), 1);
  else
    unsetenv(name.c_str());
}

// A fake `xdg-open` that records its arguments, one per line, into `record`.
inline std::filesystem::path install_fake_opener(const std::filesystem::path& bin,
                                                 const std::filesystem::path& record) {
  std::filesystem::create_directories(bin);
  const auto script = bin / "xdg-open";
  // Every argument goes on its own line into record.tmp, then mv renames it into place. The record
  // path is put inside single quotes, so it must not contain one.
  write_text(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.string() +
                         ".tmp'\n/bin/mv '" + record.string() + ".tmp' '" + record.string() + "'\n");
  // owner_all sets read, write and execute for the owner only, making the script runnable.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return script;
}

struct ProcessResult {
  // Stays -1 when spawning fails or the child does not exit normally.
  int exit_status = -1;
  std::string output;
};

// Runs a program with the current environment plus `env`, stdin from `input_file`, and collects stdout.
inline ProcessResult run_process(const std::vector<std::string>& argv, const std::filesystem::path& work,
                                 const std::string& input, const std::map<std::string, std::string>& env = {}) {
  const auto input_file = work / "stdin.txt";
  const auto output_file = work / "stdout.txt";
  write_text(input_file, input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 0 reads the input file and 1 writes the output file, truncated first; standard
  // error stays the parent's.
  posix_spawn_file_actions_addopen(&actions, 0, input_file.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // Inherited entries whose name env overrides are dropped, so each overridden name appears
    // once, with env's value.
    if (!env.contains(entry.substr(0, entry.find('=')))) environment.push_back(entry);
  }
  for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
  std::vector<char*> envp, args;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_copy = argv;
  for (auto& a : argv_copy) args.push_back(a.data());
  args.push_back(nullptr);

  pid_t pid = 0;
  ProcessResult result;
  // posix_spawn, unlike posix_spawnp, does not search PATH, so args[0] must be a path to the
  // program.
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  result.output = read_text(output_file);
  return result;
}

}  // namespace velkor::testing
#endif

namespace velkor::testing {

// Sets (or, with nullopt, removes) environment variables for one test and restores them after.
class ScopedEnv {
 public:
  // Saves each variable's prior value, absence included, before setting it, so the destructor can
  // put it back.
  ScopedEnv(std::initializer_list<std::pair<const char*, std::optional<std::string>>> changes) {
    for (const auto& [name, value] : changes) {
      saved_[name] = environment_value(name);
      set_environment_value(name, value);
    }
  }
  // Nested ScopedEnv objects are destroyed in reverse order of construction, so each outer setting
  // comes back in turn.
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) set_environment_value(name, value);
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace velkor::testing
