/*
 * Picks the answer for each HTTP request. Preflight requests get an empty reply, and exact
 * method-and-path pairs in a fixed table go to the API handler. Other GET and HEAD requests go to
 * the static files, and anything else is refused.
 */
#include "collab/router.h"

namespace velkor::collab {

std::optional<ApiRoute> api_route_for(std::string_view method, std::string_view path) {
  struct Entry {
    std::string_view method;
    std::string_view path;
    ApiRoute route;
  };
  // Matched by a linear scan on exact bytes, so "/api/wifi/info/" or a HEAD on "/api/wifi/info"
  // finds no route.
  static constexpr Entry kRoutes[] = {
      {"GET", "/api/wifi/info", ApiRoute::info},
      {"GET", "/api/wifi/salt", ApiRoute::salt},
      {"POST", "/api/wifi/rejoindre", ApiRoute::rejoindre},
      {"POST", "/api/wifi/login", ApiRoute::login},
      {"GET", "/api/wifi/snapshot", ApiRoute::snapshot},
      {"POST", "/api/wifi/mutate", ApiRoute::mutate},
      {"POST", "/api/wifi/logout", ApiRoute::logout},
  };
  for (const auto& entry : kRoutes) {
    if (entry.method == method && entry.path == path) return entry.route;
  }
  return std::nullopt;
}

HttpAnswer route_request(const HttpRequest& request, const ApiHandler& api, const StaticFiles& files) {
  // OPTIONS is answered before the table is read, so the API handler never sees it, even on an API
  // path.
  if (request.method == "OPTIONS") return {204, kPlainMediaType, ""};
  if (const auto route = api_route_for(request.method, request.path)) return api(*route, request);
  if (request.method == "GET" || request.method == "HEAD") {
    return serve_static(files, request.path, {request.accept_encoding, request.if_none_match});
  }
  return {405, kPlainMediaType, "Method Not Allowed"};
}

}  // namespace velkor::collab
