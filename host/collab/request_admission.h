#pragma once
// What a request must show before its body is read or anything is parsed: a Host that names this
// server (a foreign page reached through DNS rebinding names its own), no Origin but the server's
// own, a JSON media type on the routes that change state (a cross-site form or a text/plain
// "simple" post cannot send one), and a body within its route's limit. Refusals happen before any
// throttle counts the request.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/http_message.h"
#include "collab/router.h"

namespace velkor::collab {

// Extra host names the server answers to (comma-separated), for a workshop that reaches the main
// device by a local name, and for browser suites that map a test name to 127.0.0.1.
inline constexpr const char* kExtraHostNamesVariable = "VELKOR_LAN_HOST_NAMES";

inline constexpr std::uint64_t kSmallBodyBytes = 8 * 1024;  // login, invitation, and routes without a body
inline constexpr std::size_t kSmallBodyValues = 64;
inline constexpr std::size_t kChangeBodyValues = 20'000;  // one record and its envelope

inline constexpr const char* kUnknownHostMessage =
    "Adresse du serveur non reconnue : ouvrez l'application à l'adresse affichée sur l'appareil principal.";
inline constexpr const char* kForeignOriginMessage = "Requête refusée : elle ne vient pas d'une page de ce serveur.";
inline constexpr const char* kJsonExpectedMessage = "Requête refusée : un corps JSON (application/json) est attendu.";
inline constexpr const char* kBodyTooLargeMessage = "Requête refusée : corps trop volumineux pour cette opération.";
inline constexpr const char* kTooManyValuesMessage = "Requête refusée : données JSON trop nombreuses.";

// The names under which this server may be addressed, each with the bound port.
struct ServerNames {
  std::vector<std::string> hosts;  // lower case, without port
  std::uint16_t port = 0;
};

// 127.0.0.1, localhost, the LAN address found at start, the address the client connected to,
// and the names of kExtraHostNamesVariable.
ServerNames server_names(const std::string& lan_address, const std::string& connection_address, std::uint16_t port);

// True when `host` ("name:port") names this server.
bool names_this_server(std::string_view host, const ServerNames& names);

struct BodyLimits {
  std::uint64_t bytes = kSmallBodyBytes;
  std::size_t values = kSmallBodyValues;
};
BodyLimits body_limits_for(std::optional<ApiRoute> route);

// The refusal of a request from its line and headers alone, or nullopt when its body may be read.
// A request without "Host" (not a browser: browsers always send it) is let through.
std::optional<HttpAnswer> refuse_before_body(const HttpRequest& head, std::optional<ApiRoute> route,
                                             const ServerNames& names);

// A refusal in the form of its route: JSON under "/api/", plain text elsewhere.
HttpAnswer refusal_for(std::string_view path, int code, const std::string& message);

}  // namespace velkor::collab
