// The reference of the start-up benchmark: a bare GTK + WebKitGTK window, with the program's
// rendering settings and window size, that loads a one-line page and prints the time from exec to
// the page's first frame, measured the way the program measures its own (two animation frames,
// then a message to the host). Whatever the program adds on top of that is the difference.
// --page=FILE loads instead the HTML of FILE, given by a page benchmark that measures in it the way
// it measures in the program (the typing benchmark: a lone search field); the page posts its figures
// to the "mesures" handler, printed as one line, and the window closes.
// --with=scheme,bridge,guard adds the program's own settings one at a time, to see which step
// costs: the page served through the application's scheme (secure, CORS-enabled, with the
// program's headers), the bridge's handler and scripts, the navigation guard and storage settings.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app_config.h"
#include "platform/app_origin.h"
#include "platform/linux/scheme_answer.h"
#include "platform/process_clock.h"

namespace {

// The page reports its start on the wall clock, its first frame drawn and its first frame shown,
// like the program's page.
constexpr const char* kPage =
    "<!doctype html><meta charset=utf-8><title>Fenêtre nue</title><p>Fenêtre nue</p>"
    "<script>let peinte = 0; requestAnimationFrame(() => setTimeout(() => { peinte = performance.now(); }, 0));"
    "requestAnimationFrame(() => requestAnimationFrame(() => "
    "webkit.messageHandlers.premierAffichage.postMessage({origine: performance.timeOrigin, "
    "peinte, image: performance.now()})));</script>";
constexpr guint kGiveUpSeconds = 120;

// With --stay the window stays open after its first frame (until killed), so that the memory
// benchmark can read what a bare window holds at idle.
bool g_stay = false;
guint g_give_up_source = 0;

struct Additions {
  bool scheme = false;  // the page comes through the application's scheme
  bool bridge = false;  // the bridge's handler with replies, in its own script world, and its scripts
  bool guard = false;   // navigation guard, tracking prevention off
};

void on_first_frame(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  const double report_ms = velkor::platform::milliseconds_since_process_start();
  std::printf("premier_affichage_ms=%.0f\n", report_ms);
  // Same placement on the process clock as the program's phases.
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (jsc_value_is_object(value)) {
    JSCValue* origin = jsc_value_object_get_property(value, "origine");
    JSCValue* frame = jsc_value_object_get_property(value, "image");
    JSCValue* painted = jsc_value_object_get_property(value, "peinte");
    const double now_epoch_ms = static_cast<double>(g_get_real_time()) / 1000.0;
    const double page_start = jsc_value_to_double(origin) - (now_epoch_ms - report_ms);
    std::printf("phases_ms=debut_page:%.0f peinte:%.0f image:%.0f signalement:%.0f\n", page_start,
                page_start + jsc_value_to_double(painted), page_start + jsc_value_to_double(frame), report_ms);
    g_object_unref(painted);
    g_object_unref(origin);
    g_object_unref(frame);
  }
  std::fflush(stdout);
  if (g_stay) {
    if (g_give_up_source != 0) g_source_remove(g_give_up_source);
    g_give_up_source = 0;
    return;
  }
  gtk_main_quit();
}

// Prints the page's figures as one line and closes the window.
void on_measures(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  char* figures = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::printf("mesures=%s\n", figures);
  std::fflush(stdout);
  g_free(figures);
  gtk_main_quit();
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, -1, nullptr);
  velkor::platform::linux_desktop::answer_scheme_request(request, stream, -1, "text/html; charset=utf-8");
  g_object_unref(stream);
}

gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  JSCValue* answer = jsc_value_new_null(jsc_value_get_context(message));
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer) { return FALSE; }

Additions read_additions(const std::string& list) {
  const auto named = [&list](const char* name) { return list.find(name) != std::string::npos; };
  return Additions{named("scheme"), named("bridge"), named("guard")};
}

}  // namespace

int main(int argc, char** argv) {
  Additions additions;
  std::string page_file;
  for (int i = 1; i < argc; ++i) {
    const std::string argument(argv[i]);
    if (argument == "--stay") g_stay = true;
    if (argument.starts_with("--page=")) page_file = argument.substr(7);
    if (argument.starts_with("--with=")) additions = read_additions(argument.substr(7));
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
  if (additions.guard) webkit_website_data_manager_set_itp_enabled(data, FALSE);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  if (additions.scheme) {
    velkor::platform::linux_desktop::register_secure_scheme(context, on_scheme_request);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::premierAffichage", G_CALLBACK(on_first_frame), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "premierAffichage");
  g_signal_connect(content, "script-message-received::mesures", G_CALLBACK(on_measures), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "mesures");
  if (additions.bridge) {
    // The program's shape: a document-start script in the page's world, and a handler with
    // replies in its own world with a relay script there.
    WebKitUserScript* mode = webkit_user_script_new("globalThis.velkorHote = Object.freeze({pont: true});",
                                                    WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, mode);
    webkit_user_script_unref(mode);
    g_signal_connect(content, "script-message-with-reply-received::velkor", G_CALLBACK(on_bridge_message), nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "velkor", "velkor-pont");
    WebKitUserScript* relay = webkit_user_script_new_for_world(
        "document.addEventListener('velkor-pont-requete', (e) => "
        "window.webkit.messageHandlers.velkor.postMessage(e.detail));",
        WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, "velkor-pont", nullptr,
        nullptr);
    webkit_user_content_manager_add_script(content, relay);
    webkit_user_script_unref(relay);
  }

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  if (additions.guard) g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);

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

  if (!page_file.empty()) {
    gchar* html = nullptr;
    GError* error = nullptr;
    if (!g_file_get_contents(page_file.c_str(), &html, nullptr, &error)) {
      std::fprintf(stderr, "page illisible : %s\n", error->message);
      g_error_free(error);
      return EXIT_FAILURE;
    }
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), html, "about:blank");
    g_free(html);
  } else if (additions.scheme) {
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), std::string(velkor::platform::kStartUrl).c_str());
  } else {
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
  }
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(context);
  return EXIT_SUCCESS;
}
