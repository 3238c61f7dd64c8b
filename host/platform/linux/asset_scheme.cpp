// The interface is served from the executable itself through the application's own scheme.
#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "assets/asset_cache.h"
#include "platform/app_origin.h"
#include "platform/linux/webkit_parts.h"

namespace velkor::platform::linux_desktop {
namespace {

void finish_with_error(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  // Another host under our scheme would be another origin: nothing is served there.
  if (!uri.starts_with(kOriginPrefix)) {
    finish_with_error(request, "Adresse hors de l'application");
    return;
  }
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  char* path = g_uri_unescape_string(raw_path ? raw_path : "/", nullptr);
  if (path == nullptr) {
    finish_with_error(request, "Chemin illisible");
    return;
  }
  std::shared_ptr<const assets::Asset> asset;
  try {
    asset = assets::embedded_cache().find(path);
  } catch (const std::exception&) {
    asset.reset();
  }
  g_free(path);
  if (!asset) {
    finish_with_error(request, "Ressource introuvable");
    return;
  }

  // The kept bytes themselves are handed to WebKit (no copy); the stream holds the asset alive.
  const auto size = static_cast<gint64>(asset->bytes.size());
  auto* holder = new std::shared_ptr<const assets::Asset>(asset);
  GBytes* bytes = g_bytes_new_with_free_func(
      asset->bytes.data(), asset->bytes.size(),
      +[](gpointer kept) { delete static_cast<std::shared_ptr<const assets::Asset>*>(kept); }, holder);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, asset->media_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", asset->media_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", std::string(kContentSecurityPolicy).c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context) {
  const std::string scheme(kScheme);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure: storage and crypto.subtle are only given to secure contexts. CORS-enabled: module
  // scripts and top-level loads of a custom scheme need it. Never "local": that would make the
  // origin opaque and lose IndexedDB.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_scheme_request, nullptr, nullptr);
}

}  // namespace velkor::platform::linux_desktop
