// The application's scheme: its registration and the headers of every answer.
#include "platform/linux/scheme_answer.h"

#include <libsoup/soup.h>

#include <string>

#include "platform/app_origin.h"

namespace velkor::platform::linux_desktop {

void register_secure_scheme(WebKitWebContext* context, WebKitURISchemeRequestCallback handler) {
  const std::string scheme(kScheme);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure: storage and crypto.subtle are only given to secure contexts. CORS-enabled: module
  // scripts and top-level loads of a custom scheme need it. Never "local": that would make the
  // origin opaque and lose IndexedDB.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), handler, nullptr, nullptr);
}

void answer_scheme_request(WebKitURISchemeRequest* request, GInputStream* stream, gint64 size, const char* media_type) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, media_type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", media_type);
  soup_message_headers_append(headers, "Content-Security-Policy", std::string(kContentSecurityPolicy).c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

}  // namespace velkor::platform::linux_desktop
