/*
 * Answers the web app's paths with files from an embedded store or, failing that, a folder on
 * disk. Store files become entries that hold the bytes, a strong ETag, optional brotli and gzip
 * copies and ready-serialized answers. These entries are kept in a mutex-guarded cache shared
 * through StaticFiles, while folder files are read and built again on every request. serve_static
 * sends the root, the join path and any path whose last segment has no dot to the index page, and
 * every other path to its entry. conditional_answer then picks the best encoding the browser
 * accepts and answers 304 when If-None-Match holds that encoding's tag.
 */
#include "collab/static_files.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "collab/answer_writer.h"
#include "collab/http_compression.h"
#include "collab/utf8_text.h"

namespace velkor::collab {
namespace {

constexpr std::string_view kIndexName = "index.html";
// Where the build puts its hashed scripts, styles and fonts.
constexpr std::string_view kBuildFolder = "assets/";
constexpr std::string_view kJoinPath = "/rejoindre-equipe";

HttpAnswer not_found(std::string body) { return {404, kPlainMediaType, std::move(body)}; }

// A stored path that can be joined to the fallback folder without leaving it.
bool is_safe_relative_path(std::string_view path) {
  // Any ".." is refused, even inside a name such as "a..b", along with NUL, backslashes and
  // colons, which Windows reads as separators or as drive and stream marks.
  return path.find("..") == std::string_view::npos && path.find('\0') == std::string_view::npos &&
         path.find('\\') == std::string_view::npos && path.find(':') == std::string_view::npos;
}

// Reads the whole file on each call, without caching; a missing, non-regular or unreadable file
// gives nullopt, and the media type comes from the file name.
std::optional<assets::Asset> read_from_dist(const StaticFiles& files, std::string_view relative) {
  if (!is_safe_relative_path(relative) || relative.empty()) return std::nullopt;
  const std::filesystem::path file = files.dist_folder / std::filesystem::path(std::string(relative));
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  const std::string name = file.filename().string();
  return assets::Asset{std::string(relative), bytes.str(), assets::media_type_for(name)};
}

// Strong validator of a content: FNV-1a over its bytes. Stable across runs of the same build, so
// a phone's copy stays valid after the program restarts.
std::string entity_tag_of(std::string_view bytes) {
  // These are the FNV-1a 64-bit offset basis and prime, so empty content is tagged
  // "cbf29ce484222325".
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string tag = "\"";
  // Writes sixteen hex digits, most significant first, inside double quotes as HTTP requires of a
  // tag.
  for (int shift = 60; shift >= 0; shift -= 4) tag.push_back(kHex[(hash >> shift) & 0xF]);
  tag += '"';
  return tag;
}

// Replaces the closing quote, so "ab12" becomes "ab12-br"; each encoded copy has its own strong
// tag and a cached copy is never taken for another.
std::string brotli_tag(const std::string& etag) { return etag.substr(0, etag.size() - 1) + "-br\""; }

// Larger files are sent as they are rather than compressed at start.
constexpr std::size_t kLargestEncoded = 8 * 1024 * 1024;
constexpr int kStaticBrotliQuality = 9;
constexpr int kStaticGzipLevel = 9;  // once per file: the smallest stream

std::string gzip_tag(const std::string& etag) { return etag.substr(0, etag.size() - 1) + "-gz\""; }

std::string tag_for(const StaticEntry& entry, StaticCoding coding) {
  switch (coding) {
    case StaticCoding::brotli: return brotli_tag(entry.etag);
    case StaticCoding::gzip: return gzip_tag(entry.etag);
    case StaticCoding::identity: break;
  }
  return entry.etag;
}

const std::string& bytes_for(const StaticEntry& entry, StaticCoding coding) {
  switch (coding) {
    case StaticCoding::brotli: return entry.brotli;
    case StaticCoding::gzip: return entry.gzip;
    case StaticCoding::identity: break;
  }
  return entry.identity;
}

// The best copy this browser accepts: brotli, then gzip, then the bytes as they are.
StaticCoding coding_for(const StaticEntry& entry, std::string_view accept_encoding) {
  // An empty brotli or gzip copy means that copy is not offered, so folder entries, which have
  // none, always go out as they are.
  if (!entry.brotli.empty() && accepts_coding(accept_encoding, "br")) return StaticCoding::brotli;
  if (!entry.gzip.empty() && accepts_coding(accept_encoding, "gzip")) return StaticCoding::gzip;
  return StaticCoding::identity;
}

// For a 304 (with_body false), Content-Encoding is left out because no body follows, while ETag
// and Vary are kept.
std::string headers_of(const StaticEntry& entry, StaticCoding coding, bool with_body = true) {
  std::string headers = "ETag: " + tag_for(entry, coding) + "\r\n";
  if (coding == StaticCoding::brotli && with_body) headers += "Content-Encoding: br\r\n";
  if (coding == StaticCoding::gzip && with_body) headers += "Content-Encoding: gzip\r\n";
  // Caches must keep the copies apart when there are several.
  if (!entry.brotli.empty() || !entry.gzip.empty()) headers += "Vary: Accept-Encoding\r\n";
  return headers;
}

HttpAnswer answer_of(const StaticEntry& entry, StaticCoding coding) {
  HttpAnswer answer{entry.code, entry.media_type, bytes_for(entry, coding), nullptr};
  answer.cache_control = entry.cache_control;
  answer.extra_headers = headers_of(entry, coding);
  return answer;
}

// The index page always gets the HTML media type and page caching, and its bytes are made valid
// UTF-8 and marked. Any other file keeps the asset's type, with hashed-file caching only for
// hashed build names.
std::shared_ptr<const StaticEntry> make_entry(const StaticFiles& files, const assets::Asset& asset, bool from_store) {
  auto entry = std::make_shared<StaticEntry>();
  entry->path = asset.path;
  const bool index = asset.path == kIndexName;
  entry->media_type = index ? std::string(kHtmlMediaType) : asset.media_type;
  entry->cache_control = std::string(index                        ? kPageCaching
                                     : is_hashed_file(asset.path) ? kHashedFileCaching
                                                                  : kNamedFileCaching);
  // The store answers its index page for unknown names; every copy of it carries the marker.
  entry->identity = index ? with_collaborator_marker(to_valid_utf8(asset.bytes)) : asset.bytes;
  entry->etag = entity_tag_of(entry->identity);
  // Only store entries get compressed copies and serialized answers; folder entries are rebuilt on
  // every request, so that work would be lost.
  if (from_store) {
    // Empty content and content over 8 MiB are not compressed here, although a stored brotli copy
    // is still taken.
    const bool encodable = !entry->identity.empty() && entry->identity.size() <= kLargestEncoded;
    // The index page never takes a stored brotli copy, since its content is the marked page rather
    // than the stored bytes.
    const auto stored = (!index && files.brotli) ? files.brotli(asset.path) : std::nullopt;
    if (stored) {
      entry->brotli = std::string(*stored);
    } else if (encodable) {
      entry->brotli = brotli_encode(entry->identity, kStaticBrotliQuality);
    }
    if (encodable) entry->gzip = gzip_encode(entry->identity, kStaticGzipLevel);
    // A copy that is not smaller is not offered.
    if (entry->brotli.size() >= entry->identity.size()) entry->brotli.clear();
    if (entry->gzip.size() >= entry->identity.size()) entry->gzip.clear();
    // Serialized once, so every request for the entry shares one string instead of serializing it
    // again.
    entry->identity_answer =
        std::make_shared<const std::string>(serialize_answer(answer_of(*entry, StaticCoding::identity)));
    if (!entry->brotli.empty()) {
      entry->brotli_answer =
          std::make_shared<const std::string>(serialize_answer(answer_of(*entry, StaticCoding::brotli)));
    }
    if (!entry->gzip.empty()) {
      entry->gzip_answer = std::make_shared<const std::string>(serialize_answer(answer_of(*entry, StaticCoding::gzip)));
    }
  }
  return entry;
}

std::shared_ptr<const StaticEntry> cached(const StaticFiles& files, std::string_view stored_path) {
  if (!files.cache) return nullptr;
  std::lock_guard lock(files.cache->mutex);
  const auto it = files.cache->entries.find(stored_path);
  return it == files.cache->entries.end() ? nullptr : it->second;
}

std::shared_ptr<const StaticEntry> remember(const StaticFiles& files, const std::shared_ptr<const StaticEntry>& entry,
                                            const std::string& stored_path) {
  if (!files.cache) return entry;
  std::lock_guard lock(files.cache->mutex);
  // When two threads build the same entry at once, try_emplace keeps whichever arrived first, and
  // both callers get that one.
  return files.cache->entries.try_emplace(stored_path, entry).first->second;
}

// The embedded store first (entries kept in memory), then the fallback folder (read each time).
std::shared_ptr<const StaticEntry> file_entry(const StaticFiles& files, std::string_view relative) {
  // The cache is checked first by the requested name, then by the path the store answers with. An
  // unknown name resolves to the index page's path, so it shares that cached entry and is never
  // cached under its own name.
  if (auto hit = cached(files, relative)) return hit;
  if (files.lookup) {
    if (const auto found = files.lookup(relative)) {
      if (auto hit = cached(files, found->path)) return hit;
      return remember(files, make_entry(files, *found, true), found->path);
    }
  }
  const auto from_dist = read_from_dist(files, relative);
  if (!from_dist) return nullptr;
  return make_entry(files, *from_dist, false);
}

// The entry's answer for this request: 304 when the browser's copy is the current one, else the
// bytes in the best encoding it accepts.
HttpAnswer conditional_answer(const StaticEntry& entry, const StaticConditions& conditions) {
  const StaticCoding coding = coding_for(entry, conditions.accept_encoding);
  // The tag compared is the one of the copy that would be sent, so a browser holding the gzip tag
  // that now accepts brotli gets the brotli body.
  if (!conditions.if_none_match.empty() && matches_entity_tag(conditions.if_none_match, tag_for(entry, coding))) {
    HttpAnswer unchanged{304, entry.media_type, {}, nullptr};
    unchanged.cache_control = entry.cache_control;
    unchanged.extra_headers = headers_of(entry, coding, false);
    return unchanged;
  }
  // Ready answers exist only for store entries; folder entries fall through to answer_of.
  const auto& prepared = coding == StaticCoding::brotli ? entry.brotli_answer
                         : coding == StaticCoding::gzip ? entry.gzip_answer
                                                        : entry.identity_answer;
  if (prepared) {
    HttpAnswer answer{entry.code, entry.media_type, {}, prepared};
    answer.cache_control = entry.cache_control;
    return answer;
  }
  return answer_of(entry, coding);
}

std::optional<HttpAnswer> index_page(const StaticFiles& files, const StaticConditions& conditions) {
  const auto index = file_entry(files, kIndexName);
  if (!index) return std::nullopt;
  return conditional_answer(*index, conditions);
}

std::string_view trim_spaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Folds ASCII letters only; other bytes must match exactly.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Calls `each` with every comma-separated element, trimmed.
template <typename Each>
void for_each_element(std::string_view list, Each each) {
  while (!list.empty()) {
    // An empty element, as in "a,,b", is passed as empty text, while a trailing comma adds
    // nothing.
    const std::size_t comma = list.find(',');
    each(trim_spaces(list.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace

// Inserts the marker before every "</head>", matched case-sensitively, or appends it at the end
// when there is none: "<head></head>x" becomes "<head>" + marker + "</head>x".
std::string with_collaborator_marker(std::string_view page) {
  constexpr std::string_view kHeadEnd = "</head>";
  std::string out;
  out.reserve(page.size() + kCollaboratorMarker.size());
  std::size_t start = 0;
  bool found = false;
  while (true) {
    const std::size_t at = page.find(kHeadEnd, start);
    if (at == std::string_view::npos) break;
    found = true;
    out.append(page.substr(start, at - start));
    out.append(kCollaboratorMarker);
    out.append(kHeadEnd);
    start = at + kHeadEnd.size();
  }
  out.append(page.substr(start));
  if (!found) out.append(kCollaboratorMarker);
  return out;
}

bool is_hashed_file(std::string_view stored_path) {
  // Accepts only direct children of assets/ that end in .js or .css. For
  // "assets/index-a1B2_c3D.js" the stem "index-a1B2_c3D" has 14 characters, its ninth from the end
  // is '-' and its last 8 are base64url, so it counts; a nested path or a stem shorter than 10
  // does not.
  if (!stored_path.starts_with("assets/") || stored_path.find('/', 7) != std::string_view::npos) return false;
  const std::size_t dot = stored_path.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = stored_path.substr(dot);
  if (extension != ".js" && extension != ".css") return false;
  const std::string_view stem = stored_path.substr(7, dot - 7);
  // Vite's hash: its last 8 characters, base64url (so "-" and "_" may appear inside it), after a "-".
  constexpr std::size_t kHashLength = 8;
  if (stem.size() < kHashLength + 2 || stem[stem.size() - kHashLength - 1] != '-') return false;
  const std::string_view hash = stem.substr(stem.size() - kHashLength);
  return std::all_of(hash.begin(), hash.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// A later element naming the coding overrides an earlier one, and "*" counts only until the coding
// is named. So "gzip;q=0, *" refuses gzip, "*, br;q=0" refuses br, and an empty header accepts
// nothing.
bool accepts_coding(std::string_view accept_encoding, std::string_view coding) {
  bool accepted = false;
  bool named = false;
  for_each_element(accept_encoding, [&](std::string_view element) {
    const std::size_t semicolon = element.find(';');
    const std::string_view name = trim_spaces(element.substr(0, semicolon));
    bool refused = false;
    if (semicolon != std::string_view::npos) {
      std::string_view parameter = trim_spaces(element.substr(semicolon + 1));
      // A bare "q=" with no digits counts as accepting.
      if (parameter.starts_with("q=") || parameter.starts_with("Q=")) {
        parameter.remove_prefix(2);
        // q=0, q=0.0, q=0.000: refused; any other weight accepts.
        refused = !parameter.empty() && parameter.find_first_not_of("0.") == std::string_view::npos;
      }
    }
    if (equal_ignoring_case(name, coding)) {
      named = true;
      accepted = !refused;
    } else if (name == "*" && !named) {
      accepted = !refused;
    }
  });
  return accepted;
}

// Uses weak comparison: a W/ prefix is dropped from both sides, and "*" matches any tag.
bool matches_entity_tag(std::string_view if_none_match, std::string_view etag) {
  const auto opaque = [](std::string_view tag) {
    if (tag.starts_with("W/") || tag.starts_with("w/")) tag.remove_prefix(2);
    return tag;
  };
  bool matched = false;
  for_each_element(if_none_match, [&](std::string_view element) {
    if (element == "*" || (!element.empty() && opaque(element) == opaque(etag))) matched = true;
  });
  return matched;
}

// The root, the join path and anything beneath it, and any path whose last segment has no dot all
// get the index page; a missing page gives 404.
HttpAnswer serve_static(const StaticFiles& files, std::string_view path, const StaticConditions& conditions) {
  const auto page = [&]() {
    if (auto answer = index_page(files, conditions)) return *answer;
    return not_found("index.html introuvable");
  };
  if (path == "/" || path == kJoinPath || path.starts_with(std::string(kJoinPath) + "/")) return page();

  const std::size_t last_slash = path.rfind('/');
  const std::string_view last_segment = last_slash == std::string_view::npos ? path : path.substr(last_slash + 1);
  if (last_segment.find('.') == std::string_view::npos) return page();

  std::string_view relative = path;
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  // After leading slashes are stripped, any ".." gives 404 before a lookup.
  if (relative.find("..") != std::string_view::npos) return not_found("Not Found");

  const auto entry = file_entry(files, relative);
  if (!entry) return not_found("Not Found");
  // A build file the store does not hold is named by a page kept from an earlier build: answering
  // it with the page would leave that page waiting on a script that is HTML. A 404 lets the page
  // see the failure and load the current build.
  if (entry->path != relative && relative.starts_with(kBuildFolder)) return not_found("Not Found");
  if (entry->path != relative) {
    // A name the store does not hold, answered with the page: not kept under that name.
    HttpAnswer page = conditional_answer(*entry, conditions);
    if (page.code == 304) return page;
    // The answer is rebuilt rather than taken from the ready answer, because that one already has
    // the page's cache control serialized; no-cache makes the browser revalidate before each
    // reuse.
    page = answer_of(*entry, coding_for(*entry, conditions.accept_encoding));
    page.cache_control = "no-cache";
    return page;
  }
  return conditional_answer(*entry, conditions);
}

}  // namespace velkor::collab
