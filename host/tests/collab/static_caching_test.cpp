// What lets a phone keep the application's files: validators, freshness, 304, brotli and gzip bodies.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "answer_reading.h"
#include "collab/answer_writer.h"
#include "collab/api_answers.h"
#include "collab/static_files.h"

namespace velkor::collab {
namespace {

using testing_support::header;

// Repetitive text, so the brotli and gzip copies come out smaller than it, as the first test
// requires.
const std::string kScript = [] {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "console.log('atelier " + std::to_string(i % 7) + "');\n";
  return text;
}();
const std::string kPage = "<html><head><script src=\"/assets/index-ARamqLjv.js\"></script></head><body></body></html>";
// Arbitrary text: the test checks it is sent byte for byte, never decompressed or rebuilt.
constexpr const char* kStoredStream = "flux-brotli-tel-quel";  // stands for the store's own stream

// A store whose files are these; the brotli streams it holds are `streams`.
StaticFiles store(std::map<std::string, std::string> streams = {}) {
  // Static, so the capture-free lookup lambda can reach it.
  static const std::map<std::string, std::pair<std::string, std::string>> files = {
      {"index.html", {kPage, "text/html; charset=utf-8"}},
      {"assets/index-ARamqLjv.js", {kScript, "application/javascript; charset=utf-8"}},
      {"icones/menu.svg", {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"}},
  };
  StaticFiles result;
  result.dist_folder = "/nonexistent-dist";
  // Leading slashes are stripped, and any unknown path gets index.html; a 404 for an unknown asset
  // must therefore come from serve_static.
  result.lookup = [](std::string_view request) -> std::optional<assets::Asset> {
    std::string path(request);
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    const auto it = files.find(path);
    const auto& [name, content] = it != files.end() ? *it : *files.find("index.html");
    return assets::Asset{name, content.first, content.second};
  };
  // The map is captured by value, so the returned views point into the callback's own copy.
  result.brotli = [streams](std::string_view path) -> std::optional<std::string_view> {
    const auto it = streams.find(std::string(path));
    if (it == streams.end()) return std::nullopt;
    return std::string_view(it->second);
  };
  return result;
}

// The body as the browser reads it once it has undone the coding.
std::string content_of(const std::string& body, const std::string& coding) {
  if (coding == "br") return testing_support::unbrotlied(body);
  if (coding == "gzip") return testing_support::gunzipped(body);
  return body;
}

struct Case {
  const char* name;
  const char* path;
  const char* accept_encoding;
  const char* caching;
  // "br" and "gzip" choose the decoding in content_of.
  const char* coding;  // Content-Encoding expected ("" for none)
};

TEST(StaticCaching, EachKindOfFileIsKeptAsLongAsItCanBe) {
  const StaticFiles files = store();
  const std::vector<Case> cases = {
      {"hashed script", "/assets/index-ARamqLjv.js", "", "public, max-age=31536000, immutable", ""},
      {"hashed script, brotli accepted", "/assets/index-ARamqLjv.js", "gzip, deflate, br",
       "public, max-age=31536000, immutable", "br"},
      {"hashed script, brotli refused", "/assets/index-ARamqLjv.js", "br;q=0, gzip",
       "public, max-age=31536000, immutable", "gzip"},
      {"hashed script, both refused", "/assets/index-ARamqLjv.js", "br;q=0, gzip;q=0, deflate",
       "public, max-age=31536000, immutable", ""},
      {"hashed script, plain HTTP Chromium", "/assets/index-ARamqLjv.js", "gzip, deflate",
       "public, max-age=31536000, immutable", "gzip"},
      {"hashed script, any coding", "/assets/index-ARamqLjv.js", "*", "public, max-age=31536000, immutable", "br"},
      {"page", "/", "gzip, deflate", "max-age=31536000", "gzip"},
      {"page, nothing accepted", "/", "", "max-age=31536000", ""},
      {"join page, brotli", "/rejoindre-equipe", "BR", "max-age=31536000", "br"},
      {"join link with its code", "/rejoindre-equipe/", "", "max-age=31536000", ""},
      {"icon", "/icones/menu.svg", "", "max-age=604800", ""},
      {"icon, gzip not smaller", "/icones/menu.svg", "gzip", "max-age=604800", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pair is the Accept-Encoding text, then If-None-Match, left empty here.
    const HttpAnswer answer = serve_static(files, c.path, {c.accept_encoding, ""});
    const std::string wire = serialize_answer(answer);
    EXPECT_EQ(answer.code, 200);
    EXPECT_EQ(header(wire, "Cache-Control"), c.caching);
    const std::string coding = c.coding;
    EXPECT_EQ(header(wire, "Content-Encoding"), coding);
    const std::string etag = header(wire, "ETag");
    EXPECT_EQ(etag.front(), '"');
    // The tag's suffix names the coding: "-br" only for brotli, "-gz" only for gzip, none for
    // identity.
    EXPECT_EQ(etag.ends_with("-br\""), coding == "br");
    EXPECT_EQ(etag.ends_with("-gz\""), coding == "gzip");
    const std::string body(answer_body(answer));
    const std::string content = content_of(body, coding);
    // A compressed body is offered only when smaller than the decoded content.
    if (!coding.empty()) {
      EXPECT_LT(body.size(), content.size());
    }
    // Vary and Content-Length are checked on the script alone.
    if (std::string(c.path) == "/assets/index-ARamqLjv.js") {
      EXPECT_EQ(content, kScript);
      EXPECT_EQ(header(wire, "Vary"), "Accept-Encoding");
      EXPECT_EQ(header(wire, "Content-Length"), std::to_string(body.size()));
    }
    // The page paths must contain kCollaboratorMarker once decoded.
    if (std::string(c.path) != "/icones/menu.svg" && std::string(c.path) != "/assets/index-ARamqLjv.js") {
      EXPECT_NE(content.find(std::string(kCollaboratorMarker)), std::string::npos);
    }
  }
}

TEST(StaticCaching, UnchangedCopyGetsNotModifiedWithoutBody) {
  const StaticFiles files = store();
  for (const char* encoding : {"", "br", "gzip"}) {
    SCOPED_TRACE(encoding);
    const std::string first = serialize_answer(serve_static(files, "/", {encoding, ""}));
    const std::string etag = header(first, "ETag");
    struct Condition {
      std::string if_none_match;
      int code;
    };
    // Exact, weak, listed and "*" tags match; another tag, or the tag cut by its last character,
    // gets the full 200 answer.
    const std::vector<Condition> conditions = {
        {etag, 304}, {"W/" + etag, 304}, {"\"autre\", " + etag, 304},
        {"*", 304},  {"\"autre\"", 200}, {etag.substr(0, etag.size() - 2) + "\"", 200},
    };
    for (const auto& condition : conditions) {
      SCOPED_TRACE(condition.if_none_match);
      const HttpAnswer answer = serve_static(files, "/", {encoding, condition.if_none_match});
      EXPECT_EQ(answer.code, condition.code);
      if (condition.code != 304) continue;
      const std::string wire = serialize_answer(answer);
      // The 304 starts with its status line and puts Cache-Control first.
      EXPECT_EQ(wire.substr(0, 29), "HTTP/1.1 304 Not Modified\r\nCa");
      EXPECT_TRUE(wire.ends_with("\r\n\r\n"));
      // A 304 carries no body, no Content-Length and no Content-Encoding, yet keeps the same ETag
      // and caching.
      EXPECT_EQ(header(wire, "Content-Length"), "");
      EXPECT_EQ(header(wire, "Content-Encoding"), "");
      EXPECT_EQ(header(wire, "ETag"), etag);
      EXPECT_EQ(header(wire, "Cache-Control"), "max-age=31536000");
    }
  }
  // The identity tag does not validate the compressed copies, nor the other way round.
  const std::string plain_tag = header(serialize_answer(serve_static(files, "/")), "ETag");
  EXPECT_EQ(serve_static(files, "/", {"br", plain_tag}).code, 200);
  EXPECT_EQ(serve_static(files, "/", {"gzip", plain_tag}).code, 200);
  const std::string gzip_tag = header(serialize_answer(serve_static(files, "/", {"gzip", ""})), "ETag");
  EXPECT_EQ(serve_static(files, "/", {"", gzip_tag}).code, 200);
}

// A page kept from an earlier build names scripts the store no longer holds: they must fail (so the
// page can load the current build), not come back as the page itself; other unknown names still
// get the page.
TEST(StaticCaching, UnknownBuildFileIsNotAnsweredWithThePage) {
  const StaticFiles files = store();
  // Unknown names under assets/ get 404; other unknown paths, such as a join link with a code,
  // still get the page.
  const struct {
    const char* path;
    int code;
  } cases[] = {
      {"/assets/index-Ancienne.js", 404}, {"/assets/style-Ancienne.css", 404}, {"/assets/index-ARamqLjv.js", 200},
      {"/module/commandes", 200},         {"/rejoindre-equipe/ABC123", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const HttpAnswer answer = serve_static(files, c.path, {"gzip", ""});
    EXPECT_EQ(answer.code, c.code);
    if (c.code == 404) {
      // The 404 body must not be the page.
      EXPECT_EQ(serialize_answer(answer).find("<html>"), std::string::npos);
    }
  }
}

TEST(StaticCaching, StoredBrotliStreamIsSentAsItIs) {
  const StaticFiles files = store({{"assets/index-ARamqLjv.js", kStoredStream}});
  const HttpAnswer answer = serve_static(files, "/assets/index-ARamqLjv.js", {"gzip, br", ""});
  EXPECT_EQ(answer_body(answer), kStoredStream);
  // A copy that would not be smaller is not offered: no Vary, no brotli, no gzip.
  const HttpAnswer icon = serve_static(files, "/icones/menu.svg", {"br, gzip", ""});
  const std::string wire = serialize_answer(icon);
  EXPECT_EQ(header(wire, "Content-Encoding"), "");
  EXPECT_EQ(header(wire, "Vary"), "");
}

TEST(StaticCaching, ApiAnswersAndRefusalsStayUncached) {
  EXPECT_EQ(header(serialize_answer(json_answer(200, {{"ok", true}})), "Cache-Control"), "no-store");
  // A path climbing out of the folder is refused, and refusals are never cached.
  const HttpAnswer missing = serve_static(store(), "/../secret.txt");
  EXPECT_EQ(missing.code, 404);
  EXPECT_EQ(header(serialize_answer(missing), "Cache-Control"), "no-store");
  // 429 and 503 tell the phone to retry after 5 seconds unless retry_after_seconds is set; 400
  // gets no Retry-After.
  for (const int code : {429, 503}) {
    EXPECT_EQ(header(serialize_answer(refusal(code, "Plus tard.")), "Retry-After"), "5") << code;
  }
  HttpAnswer waited = refusal(429, "Plus tard.");
  waited.retry_after_seconds = 42;
  EXPECT_EQ(header(serialize_answer(waited), "Retry-After"), "42");
  EXPECT_EQ(header(serialize_answer(refusal(400, "Non.")), "Retry-After"), "");
}

TEST(StaticCaching, HashedNamesAndAcceptedCodings) {
  const std::map<std::string, bool> names = {
      {"assets/index-ARamqLjv.js", true},   {"assets/index-Czbx14JD.css", true},
      {"assets/pdfmake-Bm8X_x-M.js", true}, {"assets/index.js", false},
      {"assets/index-short.js", false},     {"assets/index-ARamqLjv.svg", false},
      {"icones/menu-ARamqLjv.js", false},   {"assets/sous/app-ARamqLjv.js", false},
      {"assets/-ARamqLjvXX.js", false},     {"index.html", false},
  };
  for (const auto& [name, hashed] : names) EXPECT_EQ(is_hashed_file(name), hashed) << name;

  struct Coding {
    const char* header;
    bool brotli;
  };
  // Any q of zero refuses, "*" accepts, an explicit br;q=0 beats "*", and "brotli" is not br.
  for (const Coding& c : std::vector<Coding>{{"br", true},
                                             {"gzip, deflate, br, zstd", true},
                                             {"gzip, deflate", false},
                                             {"br;q=0", false},
                                             {"br; q=0.000", false},
                                             {"br;q=0.5", true},
                                             {"*", true},
                                             {"*;q=0", false},
                                             {"br;q=0, *", false},
                                             {"", false},
                                             {"brotli", false}}) {
    EXPECT_EQ(accepts_coding(c.header, "br"), c.brotli) << c.header;
  }
}

}  // namespace
}  // namespace velkor::collab
