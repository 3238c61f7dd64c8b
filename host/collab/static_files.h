#pragma once
// The user interface's files for collaborators' browsers: embedded store first, then "../dist".
// Answers carry what lets a phone keep them: a validator (ETag, 304 when unchanged), how long they
// stay fresh, and a brotli or gzip body for browsers that accept it (files of the "../dist"
// fallback, read at each request, go as they are).
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "assets/asset_store.h"
#include "collab/http_message.h"

namespace velkor::collab {

using AssetLookup = std::function<std::optional<assets::Asset>(std::string_view request_path)>;
// The brotli stream already stored for a stored path, when there is one.
using BrotliLookup = std::function<std::optional<std::string_view>(std::string_view stored_path)>;

inline constexpr std::string_view kCollaboratorMarker = R"(<meta name="velkor-wifi-host" content="1" />)";

// Vite names its built files "assets/<name>-<hash>.js|css": a new content is a new name, so a copy
// never needs asking again.
inline constexpr std::string_view kHashedFileCaching = "public, max-age=31536000, immutable";
// The page keeps its name across versions but stays fresh for a year: a phone that opens the
// address (link, home-screen shortcut, new tab, history) while the main device is off gets the
// application from its cache, however long ago it last came (plain HTTP has no service worker, and
// no browser serves a stale page when the network fails). It never outlives an update: at each
// start where the main device answers, the page asks for its current copy and reloads onto a new
// build (see the collaborator client); a reload asks again with the ETag (304 when unchanged).
inline constexpr std::string_view kPageCaching = "max-age=31536000";
// Icons, images and fonts keep their names across versions and the page does not check them: they
// stay fresh for a week (the interface carries the images it draws inside its scripts).
inline constexpr std::string_view kNamedFileCaching = "max-age=604800";

enum class StaticCoding { identity, brotli, gzip };

// One stored file ready to be sent, in each encoding: decompressed, marked, compressed and
// serialised once.
struct StaticEntry {
  std::string path;  // the stored path it was made from
  int code = 200;
  std::string media_type;
  std::string cache_control;
  std::string etag;      // of the identity bytes, quoted; the brotli copy adds "-br", the gzip one "-gz"
  std::string identity;  // the file's bytes
  std::string brotli;    // empty when it could not be compressed smaller
  std::string gzip;      // likewise
  std::shared_ptr<const std::string> identity_answer;
  std::shared_ptr<const std::string> brotli_answer;
  std::shared_ptr<const std::string> gzip_answer;
};

// Answers of the embedded store, prepared once and then sent from memory. Keyed by stored path
// only, so the number of entries never exceeds the number of embedded files.
struct StaticAnswerCache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const StaticEntry>, std::less<>> entries;
};

struct StaticFiles {
  AssetLookup lookup = [](std::string_view path) { return assets::find(path); };
  BrotliLookup brotli = [](std::string_view stored_path) { return assets::brotli_stream(stored_path); };
  std::filesystem::path dist_folder = "../dist";  // relative to the working directory; never cached
  std::shared_ptr<StaticAnswerCache> cache = std::make_shared<StaticAnswerCache>();
};

// What a browser sent that changes a static answer.
struct StaticConditions {
  std::string_view accept_encoding;  // "br" (q > 0) gets the brotli copy, else "gzip" the gzip one
  std::string_view if_none_match;    // one of its tags equal to the answer's gets 304 without body
};

// Answer of a GET or HEAD on a path outside the API.
HttpAnswer serve_static(const StaticFiles& files, std::string_view path, const StaticConditions& conditions = {});

// The index page with the collaborator marker before every "</head>" (appended when there is none).
std::string with_collaborator_marker(std::string_view page);

// Whether a stored path names a built file whose name carries its content's hash.
bool is_hashed_file(std::string_view stored_path);

// Whether an "Accept-Encoding" value accepts a coding (a q of 0 refuses it; "*" accepts any).
bool accepts_coding(std::string_view accept_encoding, std::string_view coding);

// Whether an "If-None-Match" value names this entity tag ("*", lists, weak tags compared weakly).
bool matches_entity_tag(std::string_view if_none_match, std::string_view etag);

}  // namespace velkor::collab
