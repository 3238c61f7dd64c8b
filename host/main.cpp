// Start-up of the desktop program: options, the collaboration runtime, then the application thread.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/app_thread.h"
#include "app/command_line.h"
#include "collab/wifi_runtime.h"
#include "commands/dispatcher.h"
#include "commands/stdio_bridge.h"
#include "platform/desktop_app.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#ifndef VELKOR_VERSION
#define VELKOR_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
  using velkor::app::RunMode;
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);  // a reader that goes away is noticed as a failed write
#endif
#ifdef _WIN32
  // The stdio bridge speaks UTF-8 JSON lines: no "\r\n" translation, no code-page conversion.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif

  const auto command_line = velkor::app::parse_command_line({argv + 1, argv + argc});
  if (!command_line.error.empty()) {
    std::cerr << command_line.error << "\n\n" << velkor::app::help_text();
    return 2;
  }
  if (command_line.mode == RunMode::Help) {
    std::cout << velkor::app::help_text();
    return EXIT_SUCCESS;
  }
  if (command_line.mode == RunMode::Version) {
    std::cout << "VELKOR Ferlando Pro " << VELKOR_VERSION << '\n';
    return EXIT_SUCCESS;
  }

  // Shared by every command and every server thread; never destroyed, so a server thread still
  // finishing a request while the process exits never meets a destroyed runtime.
  auto* runtime = new velkor::collab::WifiRuntime();

  velkor::app::run_on_app_thread([&]() -> int {
    velkor::commands::Dispatcher dispatcher(*runtime);
    if (command_line.mode == RunMode::BridgeStdio) {
      velkor::commands::run_stdio_bridge(dispatcher, std::cin, std::cout);
      return EXIT_SUCCESS;
    }
    velkor::platform::DesktopOptions options;
    options.self_check = command_line.mode == RunMode::SelfCheck;
    options.measure_startup = command_line.mode == RunMode::BenchStartup;
    if (command_line.screenshot) options.screenshot = *command_line.screenshot;
    const char* automation = std::getenv("VELKOR_WEBVIEW_AUTOMATION");
    options.allow_automation = automation != nullptr && std::string_view(automation) == "1";
    return velkor::platform::run_desktop_app(options, dispatcher);
  });
}
