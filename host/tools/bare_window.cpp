// The reference of the start-up benchmark: a bare GTK + WebKitGTK window, with the program's
// rendering settings and window size, that loads a one-line page and prints the time from exec to
// the page's first frame, measured the way the program measures its own (two animation frames,
// then a message to the host). Whatever the program adds on top of that is the difference.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app_config.h"
#include "platform/process_clock.h"

namespace {

constexpr const char* kPage =
    "<!doctype html><meta charset=utf-8><title>Fenêtre nue</title><p>Fenêtre nue</p>"
    "<script>requestAnimationFrame(() => requestAnimationFrame(() => "
    "webkit.messageHandlers.premierAffichage.postMessage(1)));</script>";
constexpr guint kGiveUpSeconds = 120;

// With --stay the window stays open after its first frame (until killed), so that the memory
// benchmark can read what a bare window holds at idle.
bool g_stay = false;
guint g_give_up_source = 0;

void on_first_frame(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
  std::printf("premier_affichage_ms=%.0f\n", velkor::platform::milliseconds_since_process_start());
  std::fflush(stdout);
  if (g_stay) {
    if (g_give_up_source != 0) g_source_remove(g_give_up_source);
    g_give_up_source = 0;
    return;
  }
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--stay") g_stay = true;
  }
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "aucun affichage disponible\n");
    return EXIT_FAILURE;
  }
  const char* data_home = g_get_user_data_dir();
  const std::string data_folder = std::string(data_home) + "/velkor-fenetre-nue";
  const std::string cache_folder = data_folder + "/cache";
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_folder.c_str(), "base-cache-directory", cache_folder.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::premierAffichage", G_CALLBACK(on_first_frame), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "premierAffichage");

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(content);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Fenêtre nue");
  gtk_window_set_default_size(GTK_WINDOW(window), velkor::app::kInitialWidth, velkor::app::kInitialHeight);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_give_up_source = g_timeout_add_seconds(
      kGiveUpSeconds,
      +[](gpointer) -> gboolean {
        std::fprintf(stderr, "aucun premier affichage\n");
        std::exit(EXIT_FAILURE);
      },
      nullptr);

  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(context);
  return EXIT_SUCCESS;
}
