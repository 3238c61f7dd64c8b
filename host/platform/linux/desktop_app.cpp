// The Linux desktop program: one GTK window holding a WebKitGTK view of the embedded interface.
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "app_config.h"
#include "assets/asset_cache.h"
#include "assets/asset_store.h"
#include "commands/self_check_report.h"
#include "common/command_error.h"
#include "platform/app_origin.h"
#include "platform/desktop_app.h"
#include "platform/linux/webkit_parts.h"
#include "platform/process_clock.h"
#include "platform/user_folders.h"

namespace velkor::platform {
namespace {

using namespace linux_desktop;
namespace fs = std::filesystem;

constexpr std::size_t kCommandWorkers = 4;
constexpr guint kSelfCheckTimeoutSeconds = 60;
constexpr guint kScreenshotDelayMs = 500;  // lets the frame the interface reported reach the screen

// Shared by every callback of the window: its address is handed to GTK signals and timeouts, and
// the session commands capture it by reference, so it lives on run_desktop_app's stack until
// gtk_main returns. The flags are only read and written on the main loop, because commands
// arriving from the bridge hand their work over with run_on_main_loop.
struct Session {
  DesktopOptions options;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  // Only ever moved from success to failure in the code below, so a later success cannot hide an
  // earlier failure.
  int exit_status = EXIT_SUCCESS;
  bool first_frame_seen = false;
  bool report_received = false;
  bool screenshot_taken = false;
  bool finished = false;
  Printing printing;
};

// Several paths can end the session (report, screenshot, timeout, window destroyed, web process
// ended), so the guard makes gtk_main_quit run once. For example, the destroy handler calls finish
// twice when the report is missing: the second call returns at once and keeps EXIT_FAILURE.
void finish(Session& session, int status) {
  if (session.finished) return;
  session.finished = true;
  // A success status never overwrites a failure already recorded, which is why callers may pass
  // session.exit_status itself.
  if (status != EXIT_SUCCESS) session.exit_status = status;
  gtk_main_quit();
}

// A self-check ends once the report, and the screenshot when one was asked for, are done.
void finish_self_check_when_done(Session& session) {
  // Without a screenshot option the report alone ends the check; with one, both flags must be set,
  // in whichever order they arrive.
  if (session.options.self_check && session.report_received &&
      (!session.options.screenshot || session.screenshot_taken)) {
    finish(session, session.exit_status);
  }
}

// Runs once as a GLib timeout (G_SOURCE_REMOVE). The flag is set even when the capture fails, so a
// failed capture still ends the self-check, with failure status instead of a hang until the
// timeout.
gboolean take_screenshot(gpointer data) {
  auto& session = *static_cast<Session*>(data);
  try {
    save_window_png(session.window, *session.options.screenshot);
    std::cout << "Capture de la fenêtre : " << session.options.screenshot->string() << std::endl;
  } catch (const std::exception& error) {
    std::cout << "Capture de la fenêtre impossible : " << error.what() << std::endl;
    session.exit_status = EXIT_FAILURE;
  }
  session.screenshot_taken = true;
  finish_self_check_when_done(session);
  return G_SOURCE_REMOVE;
}

// The page's own timings count from its navigation start, whose wall-clock time it gives
// ("origine"): each is placed on the program's clock with it. The report itself reaches the host
// later (through the bridge): that arrival is the program's first-frame figure.
void print_page_phases(double report_ms, const nlohmann::json& phases) {
  // Worked example: the process started at wall-clock 1 000 000 ms and the report arrives at 800
  // ms, so now is 1 000 800. An "origine" of 1 000 300 gives page_start 300, and a phase reported
  // at 150 prints as 450 on the program's clock.
  if (!phases.is_object() || !phases.contains("origine") || !phases["origine"].is_number()) return;
  const double now_epoch_ms = static_cast<double>(g_get_real_time()) / 1000.0;
  const double page_start = phases["origine"].get<double>() - (now_epoch_ms - report_ms);
  std::printf("phases_ms=debut_page:%.0f", page_start);
  for (const auto& [name, value] : phases.items()) {
    if (name != "origine" && value.is_number()) std::printf(" %s:%.0f", name.c_str(), page_start + value.get<double>());
  }
  std::printf(" signalement:%.0f\n", report_ms);
}

// Only the first report counts. The screenshot is delayed by kScreenshotDelayMs rather than taken
// here.
void on_first_frame(Session& session, const nlohmann::json& phases) {
  if (session.first_frame_seen) return;
  session.first_frame_seen = true;
  if (session.options.measure_startup) {
    const double ms = milliseconds_since_process_start();
    std::printf("premier_affichage_ms=%.0f\n", ms);
    print_page_phases(ms, phases);
    std::fflush(stdout);
  }
  if (session.options.screenshot) g_timeout_add(kScreenshotDelayMs, take_screenshot, &session);
}

// A second report is ignored. Every line is printed before the exit decision, and a failed outcome
// only marks the status; the session ends through finish_self_check_when_done.
void on_self_check_report(Session& session, const commands::SelfCheckOutcome& outcome) {
  if (session.report_received) return;
  session.report_received = true;
  for (const auto& line : outcome.lines) std::cout << line << '\n';
  std::cout.flush();
  if (!outcome.passed) session.exit_status = EXIT_FAILURE;
  finish_self_check_when_done(session);
}

// Armed only in self-check mode. If the session has already finished, finish ignores this call.
gboolean on_self_check_timeout(gpointer data) {
  auto& session = *static_cast<Session*>(data);
  std::cout << "Auto-vérification en échec : aucune réponse complète de l'interface après " << kSelfCheckTimeoutSeconds
            << " s." << std::endl;
  finish(session, EXIT_FAILURE);
  return G_SOURCE_REMOVE;
}

// The host's own commands: the interface calls them only when the script below asks it to, except
// the print commands: the paper orientation of the next print, and the record that tells the page
// whether its print request really opened the dialog.
void add_session_commands(commands::Dispatcher& dispatcher, Session& session) {
  // The two print commands are always registered, whatever the options, unlike the ones below.
  dispatcher.add_command("etat_impression",
                         [&session](const nlohmann::json&) { return session.printing.record.status(); });
  // The paper orientation of the next prints, asked by the page just before it prints.
  dispatcher.add_command("preparer_impression", [&session](const nlohmann::json& args) {
    session.printing.orientation.set(commands::orientation_argument(args));
    return nlohmann::json(true);
  });
  // Same condition as premierAffichage in host_mode_script, so the page only calls this command
  // when it exists. phases is copied into the main-loop task because args belongs to the call that
  // is returning; the page gets null back at once.
  if (session.options.measure_startup || session.options.screenshot) {
    dispatcher.add_command("signaler_premier_affichage", [&session](const nlohmann::json& args) {
      const nlohmann::json phases = args.is_object() && args.contains("phases") ? args["phases"] : nlohmann::json();
      run_on_main_loop([&session, phases] { on_first_frame(session, phases); });
      return nlohmann::json();
    });
  }
  if (session.options.self_check) {
    // The report is read on the calling thread and its verdict returned to the page straight away;
    // printing and ending the session wait for the main loop.
    dispatcher.add_command("rapport_auto_verification", [&session](const nlohmann::json& args) {
      auto outcome = commands::read_self_check_report(args);
      run_on_main_loop([&session, outcome] { on_self_check_report(session, outcome); });
      return nlohmann::json(outcome.passed);
    });
  }
}

// Example: with a screenshot path, self_check set and no startup measure, the script is
// "globalThis.velkorHote = Object.freeze({pont: true, premierAffichage: true, autoVerification:
// true});", injected before the page's own scripts run.
std::string host_mode_script(const DesktopOptions& options) {
  const bool first_frame = options.measure_startup || options.screenshot.has_value();
  return std::string("globalThis.velkorHote = Object.freeze({pont: true, premierAffichage: ") +
         (first_frame ? "true" : "false") + ", autoVerification: " + (options.self_check ? "true" : "false") + "});";
}

// Browser storage and cache go under the application data folder plus kAppIdentifier. With no such
// folder the program refuses to start rather than keeping the user's records somewhere else.
WebKitWebContext* create_web_context(const DesktopOptions& options) {
  const auto data_root = local_app_data_folder();
  if (!data_root) {
    throw std::runtime_error("dossier de données introuvable : définissez HOME, XDG_DATA_HOME ou LOCALAPPDATA");
  }
  const fs::path data_folder = *data_root / std::string(app::kAppIdentifier);
  const fs::path cache_folder = data_folder / "cache";
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_folder.c_str(), "base-cache-directory", cache_folder.c_str(), nullptr);
  // Tracking prevention may purge a site's storage: nothing may ever remove the user's records.
  webkit_website_data_manager_set_itp_enabled(data, FALSE);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_asset_scheme(context);
  webkit_web_context_set_automation_allowed(context, options.allow_automation ? TRUE : FALSE);
  return context;
}

// WebDriver sessions drive the window that is already open.
WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer view) { return WEBKIT_WEB_VIEW(view); }

// Gives the WebDriver session the application's name and version, and makes each request for a new
// view return the existing one.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* automation, gpointer view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "velkor");
  webkit_application_info_set_version(info, 1, 2, 0);
  webkit_automation_session_set_application_info(automation, info);
  webkit_application_info_unref(info);
  g_signal_connect(automation, "create-web-view", G_CALLBACK(on_automation_create_web_view), view);
}

// In a self-check a crashed page process is a failure. Otherwise the interface is reloaded from
// the start address, so the window does not stay blank.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto& session = *static_cast<Session*>(data);
  if (session.options.self_check) {
    std::cout << "Auto-vérification en échec : processus web arrêté (" << static_cast<int>(reason) << ")." << std::endl;
    finish(session, EXIT_FAILURE);
    return;
  }
  std::cerr << "VELKOR : le processus d'affichage s'est arrêté, rechargement de l'interface." << std::endl;
  webkit_web_view_load_uri(view, std::string(kStartUrl).c_str());
}

// Cancelled loads and loads interrupted by a policy change are not counted as failures. Returning
// FALSE leaves the default handling in place.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  auto& session = *static_cast<Session*>(data);
  if (session.options.self_check &&
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) == FALSE &&
      g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ==
          FALSE) {
    std::cout << "Auto-vérification en échec : chargement de " << (uri ? uri : "?") << " impossible ("
              << (error ? error->message : "?") << ")." << std::endl;
    finish(session, EXIT_FAILURE);
  }
  return FALSE;
}

// A missing or undecodable icon only leaves the default one. The loader is closed on both branches
// before it is released.
void set_window_icon(GtkWindow* window) {
  const auto icon = assets::read_exact("icon-256.png");
  if (!icon) return;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(icon->data()), icon->size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    gtk_window_set_icon(window, gdk_pixbuf_loader_get_pixbuf(loader));
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
}

}  // namespace

int run_desktop_app(const DesktopOptions& options, commands::Dispatcher& dispatcher) {
  // The first page's files are decompressed while GTK and WebKit start, so that the page's first
  // requests are answered from memory.
  std::thread warm_up([] {
    try {
      assets::embedded_cache().warm_first_page();
    } catch (const std::exception&) {
      // An unreadable file is reported when the page asks for it.
    }
  });
  // Joins the warm-up thread on every way out, including the exceptions thrown by gtk_init_check
  // or create_web_context below; a std::thread still joinable when destroyed would call
  // std::terminate.
  struct JoinAtExit {
    std::thread& thread;
    ~JoinAtExit() { thread.join(); }
  } join_warm_up{warm_up};
  if (!gtk_init_check(nullptr, nullptr)) {
    throw std::runtime_error(
        "aucun affichage disponible (DISPLAY ou WAYLAND_DISPLAY) ; sans écran : xvfb-run -a velkor");
  }
  g_set_prgname(std::string(app::kAppIdentifier).c_str());
  g_set_application_name(std::string(app::kProductName).c_str());

  Session session;
  session.options = options;
  // The session commands are added before the runner is built and before any page can call them.
  add_session_commands(dispatcher, session);
  commands::CommandRunner runner(dispatcher, kCommandWorkers);

  WebKitWebContext* context = create_web_context(options);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* mode_script =
      webkit_user_script_new(host_mode_script(options).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, mode_script);
  webkit_user_script_unref(mode_script);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Forms and tables need no GPU compositing; without it the page process starts with about a
  // third less processor time and memory, and no graphics driver can leave the window blank.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  session.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                              content, "settings", settings, "is-controlled-by-automation",
                                              options.allow_automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  // Connects the page's script messages to the command runner; runner must outlive the view.
  connect_script_bridge(webkit_web_view_get_user_content_manager(session.view), session.view, runner);
  guard_navigation(session.view);
  g_signal_connect(session.view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &session);
  g_signal_connect(session.view, "load-failed", G_CALLBACK(on_load_failed), &session);
  // Set before connect_printing, which receives the whole printing record.
  session.printing.pdf_output = options.print_to_pdf;
  const gulong print_hook = connect_printing(session.view, session.printing);
  if (options.allow_automation) {
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), session.view);
  }

  session.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(session.window);
  gtk_window_set_title(window, std::string(app::kWindowTitle).c_str());
  gtk_window_set_default_size(window, app::kInitialWidth, app::kInitialHeight);
  GdkGeometry minimum{};
  minimum.min_width = app::kMinimumWidth;
  minimum.min_height = app::kMinimumHeight;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  set_window_icon(window);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(session.view));
  // Clearing window tells the code after gtk_main that it is already destroyed. When the report
  // never came, the first finish records the failure and the second is ignored.
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto& s = *static_cast<Session*>(data);
                     s.window = nullptr;
                     if (s.options.self_check && !s.report_received) {
                       std::cout << "Auto-vérification en échec : fenêtre fermée avant le rapport." << std::endl;
                       finish(s, EXIT_FAILURE);
                     }
                     finish(s, s.exit_status);
                   }),
                   &session);

  // The timer starts before the page loads, so the 60 seconds cover loading as well.
  if (options.self_check) g_timeout_add_seconds(kSelfCheckTimeoutSeconds, on_self_check_timeout, &session);

  webkit_web_view_load_uri(session.view, std::string(kStartUrl).c_str());
  gtk_widget_show_all(session.window);
  gtk_widget_grab_focus(GTK_WIDGET(session.view));
  // Blocks until finish calls gtk_main_quit.
  gtk_main();

  // Destroying the window here fires its destroy handler once more; finish has already run, so the
  // status does not change.
  if (session.window != nullptr) gtk_widget_destroy(session.window);
  disconnect_printing(print_hook);
  g_object_unref(context);
  return session.exit_status;
}

}  // namespace velkor::platform
