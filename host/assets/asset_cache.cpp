/*
 * Keeps each embedded file decompressed once, in a map from stored path to a shared Asset guarded
 * by one mutex. find resolves the request path with the store's fallbacks and hands the stored
 * path to load, which answers from the map or decompresses and inserts. warm_first_page fills the
 * map ahead of time for index.html and the files it names.
 */
#include "assets/asset_cache.h"

#include <algorithm>

#include "assets/asset_lookup.h"

namespace velkor::assets {

AssetCache::AssetCache(std::span<const EmbeddedFile> files) : files_(files) {}

std::shared_ptr<const Asset> AssetCache::load(std::string_view stored_path) {
  {
    std::lock_guard lock(mutex_);
    if (const auto it = kept_.find(std::string(stored_path)); it != kept_.end()) return it->second;
  }
  // Decompressed outside the lock: a request for another file does not wait for this one. Two
  // threads asking for the same file at once may both decompress it; the first one kept wins.
  auto bytes = read_exact_in(files_, stored_path);
  if (!bytes) return nullptr;
  auto asset =
      std::make_shared<const Asset>(Asset{std::string(stored_path), std::move(*bytes), media_type_for(stored_path)});
  std::lock_guard lock(mutex_);
  // Counted for each decompression, including one that loses the race; try_emplace keeps the
  // earlier entry and returns it, so every caller gets the same Asset.
  ++decompressions_;
  return kept_.try_emplace(std::string(stored_path), std::move(asset)).first->second;
}

std::shared_ptr<const Asset> AssetCache::find(std::string_view request_path) {
  const auto stored = resolve_in(files_, request_path);
  return stored ? load(*stored) : nullptr;
}

void AssetCache::warm_first_page() {
  const auto page = load("index.html");
  if (!page) return;
  for (const auto& path : paths_named_by_page(page->bytes)) load(path);
}

std::size_t AssetCache::decompressions() const {
  std::lock_guard lock(mutex_);
  return decompressions_;
}

// All src paths come before all href paths, not in page order: '<link href="/a.css"><script
// src="/b.js">' gives b.js then a.css, without the leading slash.
std::vector<std::string> paths_named_by_page(std::string_view html) {
  std::vector<std::string> paths;
  for (const std::string_view attribute : {std::string_view("src=\"/"), std::string_view("href=\"/")}) {
    for (std::size_t at = html.find(attribute); at != std::string_view::npos; at = html.find(attribute, at + 1)) {
      const std::size_t start = at + attribute.size();
      const std::size_t end = html.find('"', start);
      if (end == std::string_view::npos) break;
      std::string path(html.substr(start, end - start));
      if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
    }
  }
  return paths;
}

AssetCache& embedded_cache() {
  static AssetCache cache(embedded_files());
  return cache;
}

}  // namespace velkor::assets
