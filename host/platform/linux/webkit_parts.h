#pragma once
// Pieces of the Linux desktop program (GTK 3 + WebKitGTK 4.1), assembled by desktop_app.cpp.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/command_runner.h"
#include "commands/print_orientation.h"

namespace velkor::platform::linux_desktop {

// Serves velkor://app/... from the embedded asset store, with the content security policy.
void register_asset_scheme(WebKitWebContext* context);

// Refuses every navigation and new window outside the application's own origin.
void guard_navigation(WebKitWebView* view);

// Registers the "velkor" message handler: requests run on the runner's workers, replies come back
// to the page's promise on the main loop. Only pages of the application's origin are answered.
void connect_script_bridge(WebKitUserContentManager* manager, WebKitWebView* view, commands::CommandRunner& runner);

// Runs `task` on the main loop (from any thread).
void run_on_main_loop(std::function<void()> task);

// What became of the page's print requests, read by the bridge's workers while the main loop prints.
class PrintRecord {
 public:
  void dialog_opened();
  void failed(std::string reason);
  // {"fenetres_ouvertes", "echecs", "derniere_erreur"}: counts since the window opened.
  nlohmann::json status() const;

 private:
  mutable std::mutex mutex_;
  int dialogs_ = 0;
  int failures_ = 0;
  std::string last_error_;
};

struct Printing {
  PrintRecord record;
  // The paper orientation the page asked for (`preparer_impression`), given to GTK's page setup.
  commands::RequestedOrientation orientation;
  // Automated runs only: prints go to this PDF file, the dialog answered by itself.
  std::optional<std::filesystem::path> pdf_output;
  std::string file_printer;  // found when a print is asked
};

// Answers the view's print requests with the system print dialog and records what became of them;
// returns the hook to give to disconnect_printing before `printing` goes away.
gulong connect_printing(WebKitWebView* view, Printing& printing);
void disconnect_printing(gulong hook);

// Writes what the window shows as a PNG; throws std::runtime_error on failure.
void save_window_png(GtkWidget* window, const std::filesystem::path& file);

}  // namespace velkor::platform::linux_desktop
