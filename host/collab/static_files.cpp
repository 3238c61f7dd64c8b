#include "collab/static_files.h"

#include <fstream>
#include <sstream>
#include <string>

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

std::optional<assets::Asset> look_up(const StaticFiles& files, std::string_view relative) {
  if (files.lookup) {
    if (auto found = files.lookup(relative)) return found;
  }
  return read_from_dist(files, relative);
}

HttpAnswer index_answer(const assets::Asset& index) {
  return {200, kHtmlMediaType, with_collaborator_marker(to_valid_utf8(index.bytes))};
}

HttpAnswer index_page(const StaticFiles& files) {
  const auto index = look_up(files, kIndexName);
  if (!index) return not_found("index.html introuvable");
  return index_answer(*index);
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

  const auto asset = look_up(files, relative);
  if (!asset) return not_found("Not Found");
  // The store answers its index page for unknown names; every copy of it carries the marker.
  if (asset->path == kIndexName) return index_answer(*asset);
  return {200, asset->media_type, asset->bytes};
}

}  // namespace velkor::collab
