#include "collab/static_files.h"

#include <fstream>
#include <sstream>
#include <string>

#include "collab/answer_writer.h"
#include "collab/utf8_text.h"

namespace velkor::collab {
namespace {

constexpr std::string_view kIndexName = "index.html";
constexpr std::string_view kJoinPath = "/rejoindre-equipe";

HttpAnswer not_found(std::string body) { return {404, kPlainMediaType, std::move(body)}; }

// A stored path that can be joined to the fallback folder without leaving it.
bool is_safe_relative_path(std::string_view path) {
  return path.find("..") == std::string_view::npos && path.find('\0') == std::string_view::npos &&
         path.find('\\') == std::string_view::npos && path.find(':') == std::string_view::npos;
}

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

std::optional<HttpAnswer> cached(const StaticFiles& files, std::string_view stored_path) {
  if (!files.cache) return std::nullopt;
  std::lock_guard lock(files.cache->mutex);
  const auto it = files.cache->answers.find(stored_path);
  if (it == files.cache->answers.end()) return std::nullopt;
  return it->second;
}

HttpAnswer remember(const StaticFiles& files, const std::string& stored_path, const HttpAnswer& answer) {
  if (!files.cache) return answer;
  HttpAnswer prepared = prepared_answer(answer);
  std::lock_guard lock(files.cache->mutex);
  return files.cache->answers.try_emplace(stored_path, std::move(prepared)).first->second;
}

HttpAnswer index_answer(const assets::Asset& index) {
  return {200, kHtmlMediaType, with_collaborator_marker(to_valid_utf8(index.bytes))};
}

// The store's answer for a stored path, from memory after the first request.
HttpAnswer store_answer(const StaticFiles& files, const assets::Asset& asset) {
  if (auto hit = cached(files, asset.path)) return *hit;
  // The store answers its index page for unknown names; every copy of it carries the marker.
  const HttpAnswer answer =
      asset.path == kIndexName ? index_answer(asset) : HttpAnswer{200, asset.media_type, asset.bytes, nullptr};
  return remember(files, asset.path, answer);
}

// The embedded store first (answers kept in memory), then the fallback folder (read each time).
std::optional<HttpAnswer> file_answer(const StaticFiles& files, std::string_view relative) {
  if (auto hit = cached(files, relative)) return hit;
  if (files.lookup) {
    if (const auto found = files.lookup(relative)) return store_answer(files, *found);
  }
  const auto from_dist = read_from_dist(files, relative);
  if (!from_dist) return std::nullopt;
  if (from_dist->path == kIndexName) return index_answer(*from_dist);
  return HttpAnswer{200, from_dist->media_type, from_dist->bytes, nullptr};
}

HttpAnswer index_page(const StaticFiles& files) {
  auto index = file_answer(files, kIndexName);
  if (!index) return not_found("index.html introuvable");
  return *index;
}

}  // namespace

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

HttpAnswer serve_static(const StaticFiles& files, std::string_view path) {
  if (path == "/" || path == kJoinPath || path.starts_with(std::string(kJoinPath) + "/")) return index_page(files);

  const std::size_t last_slash = path.rfind('/');
  const std::string_view last_segment = last_slash == std::string_view::npos ? path : path.substr(last_slash + 1);
  if (last_segment.find('.') == std::string_view::npos) return index_page(files);

  std::string_view relative = path;
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  if (relative.find("..") != std::string_view::npos) return not_found("Not Found");

  auto answer = file_answer(files, relative);
  if (!answer) return not_found("Not Found");
  return *answer;
}

}  // namespace velkor::collab
