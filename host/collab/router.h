#pragma once
// Chooses who answers a request: the collaboration API, the static files, or a refusal.
#include <functional>
#include <optional>
#include <string_view>

#include "collab/http_message.h"
#include "collab/static_files.h"

namespace velkor::collab {

enum class ApiRoute { info, salt, rejoindre, login, snapshot, mutate, logout };

// The API route for a method and a decoded path, compared byte for byte.
std::optional<ApiRoute> api_route_for(std::string_view method, std::string_view path);

using ApiHandler = std::function<HttpAnswer(ApiRoute, const HttpRequest&)>;

HttpAnswer route_request(const HttpRequest& request, const ApiHandler& api, const StaticFiles& files);

}  // namespace velkor::collab
