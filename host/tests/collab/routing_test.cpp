/*
 * Tests route_request, the answer serialiser, the static file service and answer_request without
 * any network. store_with builds a StaticFiles whose lookup applies the embedded store's fallback
 * order to an in-memory map, with dist_folder pointing at a real or absent folder on disk. The
 * router is driven by an ApiHandler stub that echoes the route number, so each case shows whether
 * a request reached the API, the index page, a static file or an error answer. Other tests cover
 * status lines and headers, the collaborator marker added to HTML, the dist-folder fallback with
 * escape attempts, and static pages not waiting on the runtime's state lock.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "collab/answer_writer.h"
#include "collab/connection.h"
#include "collab/router.h"
#include "collab/static_files.h"
#include "collab/wifi_runtime.h"
#include "service_fixture.h"

namespace velkor::collab {
namespace {

// A minimal page with one </head>, so the router test can find the marker inserted just before it.
const std::string kIndex = "<html><head><title>V</title></head><body></body></html>";

// An embedded store with the same fallbacks as the real one: the path, + ".html",
// + "/index.html", then "index.html".
StaticFiles store_with(std::map<std::string, std::string> files, std::filesystem::path dist = "/nonexistent-dist") {
  StaticFiles result;
  result.dist_folder = std::move(dist);
  // The map is captured by value, so the returned store outlives the argument. One leading slash
  // is removed and an empty path becomes index.html. Candidates are tried in order, so "/equipe"
  // with only index.html present returns index.html. The media type is SVG for .svg names and HTML
  // otherwise.
  result.lookup = [files](std::string_view request) -> std::optional<assets::Asset> {
    std::string path(request);
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    if (path.empty()) path = "index.html";
    for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("index.html")}) {
      const auto it = files.find(candidate);
      if (it != files.end()) {
        const bool svg = candidate.ends_with(".svg");
        return assets::Asset{candidate, it->second, svg ? "image/svg+xml" : "text/html; charset=utf-8"};
      }
    }
    // Reached only when index.html itself is not in the map, as with store_with({}), which the
    // dist-folder test relies on.
    return std::nullopt;
  };
  return result;
}

// Only method and path are set; query, bearer token and body stay empty.
HttpRequest request(std::string method, std::string path) {
  HttpRequest r;
  r.method = std::move(method);
  r.path = std::move(path);
  return r;
}

struct RouteCase {
  std::string method, path;
  int code;
  // Gives the expected kind of answer for each case; any other value is compared with the body
  // directly.
  std::string served;  // "api:<route>", "index", "file", or the plain body
};

// API routes map to enum values 0 to 6 in the order listed. OPTIONS gets 204 on any path. An API
// path needs both its method and its exact case, so a GET to the login path or a HEAD to an
// upper-case path falls back to the index page. Other GET or HEAD paths serve a file or the page,
// paths containing .. get 404, and other methods or POST to unknown paths get 405.
TEST(Router, ChoosesTheRightAnswer) {
  const StaticFiles files = store_with({{"index.html", kIndex}, {"icones/menu.svg", "<svg/>"}});
  const ApiHandler api = [](ApiRoute route, const HttpRequest&) {
    return HttpAnswer{200, kJsonMediaType, "api:" + std::to_string(static_cast<int>(route))};
  };
  const std::vector<RouteCase> cases = {
      {"OPTIONS", "/api/wifi/mutate", 204, ""},
      {"OPTIONS", "/anything", 204, ""},
      {"GET", "/api/wifi/info", 200, "api:0"},
      {"GET", "/api/wifi/salt", 200, "api:1"},
      {"POST", "/api/wifi/rejoindre", 200, "api:2"},
      {"POST", "/api/wifi/login", 200, "api:3"},
      {"GET", "/api/wifi/snapshot", 200, "api:4"},
      {"POST", "/api/wifi/mutate", 200, "api:5"},
      {"POST", "/api/wifi/logout", 200, "api:6"},
      {"GET", "/api/wifi/login", 200, "index"},
      {"HEAD", "/api/wifi/INFO", 200, "index"},
      {"GET", "/rejoindre-equipe", 200, "index"},
      {"GET", "/rejoindre-equipe/abc.js", 200, "index"},
      {"GET", "/equipe", 200, "index"},
      {"GET", "/icones/menu.svg", 200, "file"},
      {"HEAD", "/icones/menu.svg", 200, "file"},
      {"GET", "/../secret.txt", 404, "Not Found"},
      {"GET", "/a/..b/c.txt", 404, "Not Found"},
      {"PUT", "/x", 405, "Method Not Allowed"},
      {"POST", "/inconnu", 405, "Method Not Allowed"},
      {"DELETE", "/api/wifi/info", 405, "Method Not Allowed"},
  };
  for (const auto& c : cases) {
    const HttpAnswer answer = route_request(request(c.method, c.path), api, files);
    SCOPED_TRACE(c.method + " " + c.path);
    EXPECT_EQ(answer.code, c.code);
    if (c.served == "index") {
      EXPECT_EQ(answer.media_type, "text/html; charset=utf-8");
      // The index page must carry the marker immediately before </head>, not just somewhere in the
      // page.
      EXPECT_NE(answer_body(answer).find(std::string(kCollaboratorMarker) + "</head>"), std::string::npos);
    } else if (c.served == "file") {
      EXPECT_EQ(answer.media_type, "image/svg+xml");
      EXPECT_EQ(answer_body(answer), "<svg/>");
    } else {
      EXPECT_EQ(answer_body(answer), c.served);
      // Error answers are plain text, while 200 API answers keep whatever media type the handler
      // returned.
      if (c.code != 200) {
        EXPECT_EQ(answer.media_type, "text/plain");
      }
    }
  }
}

// The output is exactly the status line plus Content-Type, Content-Length, Cache-Control: no-store
// and Connection: close, then the body. 409 must give the Conflict reason even though the table
// below does not list it.
TEST(AnswerWriter, WritesExactlyTheStatusLineAndFourHeaders) {
  EXPECT_EQ(serialize_answer({204, "text/plain", ""}),
            "HTTP/1.1 204 No Content\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n"
            "Cache-Control: no-store\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(serialize_answer({409, kJsonMediaType, "{\"ok\":false}"}),
            "HTTP/1.1 409 Conflict\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 12\r\n"
            "Cache-Control: no-store\r\nConnection: close\r\n\r\n{\"ok\":false}");
  // Byte length, not character count.
  EXPECT_NE(serialize_answer({200, "text/plain", "\xC3\xA9"}).find("Content-Length: 2\r\n"), std::string::npos);
  // 418 has no phrase of its own here and gets Internal Server Error, so an unlisted code such as
  // this one falls back to that phrase.
  const std::map<int, std::string> reasons = {{200, "OK"},
                                              {400, "Bad Request"},
                                              {401, "Unauthorized"},
                                              {403, "Forbidden"},
                                              {404, "Not Found"},
                                              {405, "Method Not Allowed"},
                                              {429, "Too Many Requests"},
                                              {500, "Internal Server Error"},
                                              {503, "Service Unavailable"},
                                              {418, "Internal Server Error"}};
  for (const auto& [code, reason] : reasons) EXPECT_EQ(reason_phrase(code), reason) << code;
}

// The marker goes before every </head>, not only the first; a page with no </head> gets it
// appended at the end.
TEST(StaticFiles, MarkerGoesBeforeEveryHeadEndOrAtTheEnd) {
  const std::string m(kCollaboratorMarker);
  EXPECT_EQ(with_collaborator_marker("<head></head><x></head>"), "<head>" + m + "</head><x>" + m + "</head>");
  EXPECT_EQ(with_collaborator_marker("<p>no head</p>"), "<p>no head</p>" + m);
}

TEST(StaticFiles, IndexCopiesAlwaysCarryTheMarker) {
  const StaticFiles files = store_with({{"index.html", kIndex}});
  // "/index.html" and an unknown file name outside the build's folder both end on the store's index
  // page (an unknown build file is a 404: see the static caching tests).
  for (const char* path : {"/index.html", "/documents/absent.txt"}) {
    const HttpAnswer answer = serve_static(files, path);
    EXPECT_EQ(answer.code, 200) << path;
    EXPECT_NE(answer_body(answer).find(std::string(kCollaboratorMarker)), std::string::npos) << path;
  }
  // Invalid UTF-8 in the page is replaced.
  const HttpAnswer odd = serve_static(store_with({{"index.html", "<head>\xFF</head>"}}), "/");
  // The first 9 bytes are "<head>" followed by a 3-byte replacement, so the one invalid byte
  // became a single replacement sequence.
  EXPECT_EQ(answer_body(odd).substr(0, 9), "<head>\xEF\xBF\xBD");
}

// The temporary dist folder is named after the process id so that parallel runs do not collide. A
// file placed beside the folder must never be reachable from it. The empty store forces every
// lookup onto the dist folder.
TEST(StaticFiles, FallsBackToTheDistFolderThenNotFound) {
  const auto dist =
      std::filesystem::temp_directory_path() / ("velkor-dist-" + std::to_string(testing_support::process_id()));
  std::filesystem::create_directories(dist / "assets");
  std::ofstream(dist / "assets" / "app.js") << "console.log(1)";
  std::ofstream(dist / "index.html") << "<html><head></head></html>";
  const auto outside =
      dist.parent_path() / ("velkor-outside-" + std::to_string(testing_support::process_id()) + ".txt");
  std::ofstream(outside) << "secret";

  const StaticFiles empty_store = store_with({}, dist);
  // A doubled leading slash still resolves to assets/app.js, and the .js name gives the JavaScript
  // media type.
  const HttpAnswer js = serve_static(empty_store, "//assets/app.js");
  EXPECT_EQ(js.code, 200);
  EXPECT_EQ(answer_body(js), "console.log(1)");
  EXPECT_EQ(js.media_type, "application/javascript; charset=utf-8");

  const HttpAnswer index = serve_static(empty_store, "/rejoindre-equipe");
  EXPECT_EQ(index.code, 200);
  EXPECT_NE(answer_body(index).find(std::string(kCollaboratorMarker)), std::string::npos);

  // A missing file name inside the folder gets 404, but a bare directory name is treated as a
  // route and gets the index page. Escapes with .. or with backslashes get 404 and never reach the
  // outside file.
  EXPECT_EQ(serve_static(empty_store, "/assets/missing.js").code, 404);
  EXPECT_EQ(serve_static(empty_store, "/assets").code, 200);  // a route, not a file: index page
  EXPECT_EQ(serve_static(empty_store, "/../" + outside.filename().string()).body, "Not Found");
  EXPECT_EQ(serve_static(empty_store, "/assets\\..\\x.txt").code, 404);

  // With neither an embedded index nor a dist folder, even the root path gets 404, with its own
  // message.
  const HttpAnswer no_index = serve_static(store_with({}, "/nonexistent-dist"), "/");
  EXPECT_EQ(no_index.code, 404);
  EXPECT_EQ(no_index.body, "index.html introuvable");

  std::filesystem::remove_all(dist);
  std::filesystem::remove(outside);
}

// This thread holds state_mutex while answer_request serves "/", so a static answer that tried to
// take the lock would block here. Getting 200 back shows the static path skips the lock.
TEST(AnswerRequest, StaticFilesDoNotWaitForTheStateLock) {
  WifiRuntime runtime;
  const StaticFiles files = store_with({{"index.html", kIndex}});
  std::lock_guard held(runtime.state_mutex);  // as if a slow API request held it
  const HttpAnswer answer = answer_request(runtime, request("GET", "/"), files);
  EXPECT_EQ(answer.code, 200);
}

}  // namespace
}  // namespace velkor::collab
