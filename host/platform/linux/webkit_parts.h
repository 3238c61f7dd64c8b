#pragma once
// Pieces of the Linux desktop program (GTK 3 + WebKitGTK 4.1), assembled by desktop_app.cpp.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>

#include "commands/command_runner.h"

namespace velkor::platform::linux_desktop {

// Serves velkor://app/... from the embedded asset store, with the content security policy.
void register_asset_scheme(WebKitWebContext* context);

// Refuses every navigation and new window outside the application's own origin.
void guard_navigation(WebKitWebView* view);

// Registers the "velkor" message handler: requests run on the runner's workers, replies come back
// to the page's promise on the main loop. Only pages of the application's origin are answered.
void connect_script_bridge(WebKitUserContentManager* manager, WebKitWebView* view,
                           commands::CommandRunner& runner);

// Runs `task` on the main loop (from any thread).
void run_on_main_loop(std::function<void()> task);

// Writes what the window shows as a PNG; throws std::runtime_error on failure.
void save_window_png(GtkWidget* window, const std::filesystem::path& file);

}  // namespace velkor::platform::linux_desktop
