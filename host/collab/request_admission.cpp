/*
 * Decides from the request line and headers alone whether a request may have its body read.
 * server_names gathers the accepted host names with the bound port, and names_this_server checks a
 * Host or Origin value against them. refuse_before_body applies the host, origin, media type and
 * length checks in that order. It answers in JSON or plain text through refusal_for.
 */
#include "collab/request_admission.h"

#include <cstdlib>

#include "collab/api_answers.h"
#include "collab/request_reader.h"
#include "collab/utf8_text.h"

namespace velkor::collab {
namespace {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Names are trimmed and lower-cased before the duplicate check, and an empty one is skipped.
void add_name(ServerNames& names, std::string_view name) {
  const std::string clean = ascii_lower(trim(name));
  if (clean.empty()) return;
  for (const auto& known : names.hosts) {
    if (known == clean) return;
  }
  names.hosts.push_back(clean);
}

// The media type without its parameters, lower case: "Application/JSON; charset=utf-8" -> "application/json".
std::string media_type_of(std::string_view content_type) {
  return ascii_lower(trim(content_type.substr(0, content_type.find(';'))));
}

bool changes_state(ApiRoute route) {
  return route == ApiRoute::rejoindre || route == ApiRoute::login || route == ApiRoute::mutate ||
         route == ApiRoute::logout;
}

}  // namespace

ServerNames server_names(const std::string& lan_address, const std::string& connection_address, std::uint16_t port) {
  ServerNames names;
  names.port = port;
  add_name(names, "127.0.0.1");
  add_name(names, "localhost");
  add_name(names, lan_address);
  add_name(names, connection_address);
  // Entries are split on commas, and an empty or blank entry, as in "a,,b", adds nothing.
  if (const char* extra = std::getenv(kExtraHostNamesVariable)) {
    std::string_view list = extra;
    while (!list.empty()) {
      const std::size_t comma = list.find(',');
      add_name(names, list.substr(0, comma));
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  }
  return names;
}

bool names_this_server(std::string_view host, const ServerNames& names) {
  const std::size_t colon = host.rfind(':');
  // Without a port the browser means port 80: the server is never there unless it was bound to it.
  const std::string_view name = host.substr(0, colon);
  const std::string_view port = colon == std::string_view::npos ? std::string_view("80") : host.substr(colon + 1);
  // Allowing at most five digits keeps strtoul within range. "LocalHost:8080" with port 8080
  // matches "localhost", and "localhost:08080" also passes because the port is compared as a
  // number.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) return false;
  if (std::strtoul(std::string(port).c_str(), nullptr, 10) != names.port) return false;
  const std::string wanted = ascii_lower(name);
  for (const auto& known : names.hosts) {
    if (known == wanted) return true;
  }
  return false;
}

// Only mutate gets the larger byte and value limits; every other route, and a path with no route,
// keeps the small defaults.
BodyLimits body_limits_for(std::optional<ApiRoute> route) {
  if (route == ApiRoute::mutate) return {kMaxBodyBytes, kChangeBodyValues};
  return {};
}

HttpAnswer refusal_for(std::string_view path, int code, const std::string& message) {
  if (path.starts_with("/api/")) return refusal(code, message);
  return {code, "text/plain; charset=utf-8", message};
}

std::optional<HttpAnswer> refuse_before_body(const HttpRequest& head, std::optional<ApiRoute> route,
                                             const ServerNames& names) {
  if (head.host && !names_this_server(trim(*head.host), names)) {
    return refusal_for(head.path, 421, kUnknownHostMessage);
  }
  if (route && head.origin) {
    // A browser's origin here is "http://" and the host the page was loaded from ("null" for a
    // sandboxed or opaque page).
    const std::string origin = ascii_lower(trim(*head.origin));
    constexpr std::string_view kScheme = "http://";
    // "null" lacks the scheme, so a sandboxed page is refused. Lower-casing here and in
    // names_this_server makes the comparison case-blind.
    if (!origin.starts_with(kScheme) || !names_this_server(std::string_view(origin).substr(kScheme.size()), names)) {
      return refusal_for(head.path, 403, kForeignOriginMessage);
    }
  }
  if (route && changes_state(*route)) {
    // Logout carries no body; the routes that read one accept only JSON.
    const bool needs_json = *route != ApiRoute::logout || head.declared_length > 0;
    if (needs_json && media_type_of(head.content_type.value_or("")) != "application/json") {
      return refusal_for(head.path, 415, kJsonExpectedMessage);
    }
  }
  // The declared length is checked on every path, whether under the API or not.
  if (head.declared_length > body_limits_for(route).bytes) return refusal_for(head.path, 413, kBodyTooLargeMessage);
  return std::nullopt;
}

}  // namespace velkor::collab
