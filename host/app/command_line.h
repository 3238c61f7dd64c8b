#pragma once
// The program's options.
#include <optional>
#include <string>
#include <vector>

namespace velkor::app {

enum class RunMode { Window, SelfCheck, BridgeStdio, BenchStartup, Version, Help };

struct CommandLine {
  RunMode mode = RunMode::Window;
  std::optional<std::string> screenshot;
  std::string error;  // French usage error; empty when the options are valid
};

CommandLine parse_command_line(const std::vector<std::string>& args);
std::string help_text();

}  // namespace velkor::app
