#pragma once
// How the application's own scheme is registered and answered: shared by the program and by the
// start-up benchmark's bare window, so that the reference pays exactly what the program pays.
#include <webkit2/webkit2.h>

namespace velkor::platform::linux_desktop {

// Registers the application's scheme with `handler`: secure and CORS-enabled.
void register_secure_scheme(WebKitWebContext* context, WebKitURISchemeRequestCallback handler);

// Finishes `request` with `stream` (`size` bytes, or -1 when unknown) as a 200 of `media_type`,
// with the content security policy and the other headers every answer carries.
void answer_scheme_request(WebKitURISchemeRequest* request, GInputStream* stream, gint64 size, const char* media_type);

}  // namespace velkor::platform::linux_desktop
