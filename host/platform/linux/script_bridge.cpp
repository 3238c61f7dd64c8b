// The page's side of the bridge is ui/platform/pont.ts. The handler lives in an isolated script world
// whose relay is injected into the top frame only: a frame (a sandboxed srcdoc, an embedded page)
// never sees the handler, and the page reaches the relay through events on its own document, which
// such a frame cannot reach. The page posts {commande, args} and awaits the reply envelope.
#include <string>

#include "commands/dispatcher.h"
#include "platform/linux/webkit_parts.h"
#include "platform/navigation_rules.h"

namespace velkor::platform::linux_desktop {
namespace {

constexpr const char* kHandlerName = "velkor";
constexpr const char* kBridgeWorld = "velkor-pont";

// Requests and answers travel as JSON texts in the events' detail: a text crosses script worlds as it is.
constexpr const char* kRelayScript = R"JS((() => {
  const gestionnaire = window.webkit.messageHandlers.velkor;
  document.addEventListener('velkor-pont-requete', (evenement) => {
    let demande;
    try {
      demande = JSON.parse(evenement.detail);
    } catch {
      return;
    }
    const repondre = (reponse) => document.dispatchEvent(
      new CustomEvent('velkor-pont-reponse', { detail: JSON.stringify({ id: demande.id, reponse }) }));
    Promise.resolve(gestionnaire.postMessage({ commande: demande.commande, args: demande.args })).then(repondre, (erreur) =>
      repondre({ ok: false, erreur: 'Pont de l’hôte indisponible : ' + String((erreur && erreur.message) || erreur) }));
  });
})();)JS";

struct Bridge {
  WebKitWebView* view;
  commands::CommandRunner* runner;
};

// Owns one reference to the reply and its JavaScript context until the answer is given.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::string text;
};

void answer(PendingReply* pending) {
  JSCValue* value = jsc_value_new_from_json(pending->context, pending->text.c_str());
  webkit_script_message_reply_return_value(pending->reply, value);
  g_object_unref(value);
  webkit_script_message_reply_unref(pending->reply);
  g_object_unref(pending->context);
  delete pending;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto* bridge = static_cast<Bridge*>(data);
  auto* pending = new PendingReply{
      webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))), {}};

  const char* page = webkit_web_view_get_uri(bridge->view);
  if (page == nullptr || !is_application_page(page)) {
    pending->text = commands::reply_text(commands::error_reply("Page non autorisée à appeler l'hôte."));
    answer(pending);
    return TRUE;
  }

  char* json = jsc_value_to_json(message, 0);
  std::string request = json ? json : "";
  g_free(json);
  bridge->runner->submit(std::move(request), [pending](std::string reply_text) {
    pending->text = std::move(reply_text);
    run_on_main_loop([pending] { answer(pending); });
  });
  return TRUE;
}

gboolean run_task(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void run_on_main_loop(std::function<void()> task) {
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)),
                             delete_task);
}

void connect_script_bridge(WebKitUserContentManager* manager, WebKitWebView* view, commands::CommandRunner& runner) {
  auto* bridge = new Bridge{view, &runner};
  g_signal_connect_data(
      manager, "script-message-with-reply-received::velkor", G_CALLBACK(on_message), bridge,
      [](gpointer data, GClosure*) { delete static_cast<Bridge*>(data); }, GConnectFlags(0));
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, kBridgeWorld);
  WebKitUserScript* relay =
      webkit_user_script_new_for_world(kRelayScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, relay);
  webkit_user_script_unref(relay);
}

}  // namespace velkor::platform::linux_desktop
