#pragma once
// The window, its web view and the command bridge. One implementation per platform (linux/ for now).
#include <filesystem>
#include <optional>

#include "commands/dispatcher.h"

namespace velkor::platform {

struct DesktopOptions {
  bool self_check = false;                          // let the interface probe its environment, print the report, exit
  bool measure_startup = false;                     // print the time from process start to the interface's first frame
  std::optional<std::filesystem::path> screenshot;  // PNG of the window once the interface is shown
  bool allow_automation = false;                    // WebDriver may drive the window
  // With automation only: a print writes this PDF file through GTK's print-to-file printer,
  // its dialog answered by itself, so a test can read what would have been printed.
  std::optional<std::filesystem::path> print_to_pdf;
};

// Runs until the window closes (or the self-check ends); returns the process exit status.
// Throws std::runtime_error when the window cannot be created.
int run_desktop_app(const DesktopOptions& options, commands::Dispatcher& dispatcher);

}  // namespace velkor::platform
