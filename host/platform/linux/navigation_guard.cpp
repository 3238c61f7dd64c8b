/*
 * Hooks a WebKit view's decide-policy and create signals so that new windows are refused, and
 * navigations go through only when may_navigate_to accepts their address; every other decision
 * keeps WebKit's default handling.
 */
#include "platform/linux/webkit_parts.h"
#include "platform/navigation_rules.h"

namespace velkor::platform::linux_desktop {
namespace {

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);  // one window only
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A request without an address is ignored as well, since there is nothing to check it against.
    if (uri == nullptr || !may_navigate_to(uri)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;  // default handling
}

// Returning no widget tells WebKit that no new view was made for the page's request.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

}  // namespace

void guard_navigation(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
}

}  // namespace velkor::platform::linux_desktop
