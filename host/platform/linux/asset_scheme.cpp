// The interface is served from the executable itself through the application's own scheme.

#include <memory>
#include <string>

#include "assets/asset_cache.h"
#include "platform/app_origin.h"
#include "platform/linux/scheme_answer.h"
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
  answer_scheme_request(request, stream, size, asset->media_type.c_str());
  g_object_unref(stream);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context) { register_secure_scheme(context, on_scheme_request); }

}  // namespace velkor::platform::linux_desktop
