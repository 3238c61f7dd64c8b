#pragma once
// The interface's files as the web view asks for them: each decompressed at its first request (or
// ahead of it, while the window is being built) and kept for the run, so that a request is answered
// from memory and the same bytes are never decompressed twice.
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/asset_store.h"
#include "assets/embedded_files.h"

namespace velkor::assets {

class AssetCache {
 public:
  explicit AssetCache(std::span<const EmbeddedFile> files);

  // Same lookup as find() (fallbacks included); null when nothing matches. Safe from any thread.
  std::shared_ptr<const Asset> find(std::string_view request_path);

  // Decompresses the first page's files (index.html and the scripts and style sheets it names)
  // before they are asked for.
  void warm_first_page();

  // How many files were decompressed so far.
  std::size_t decompressions() const;

 private:
  std::shared_ptr<const Asset> load(std::string_view stored_path);

  std::span<const EmbeddedFile> files_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const Asset>> kept_;
  std::size_t decompressions_ = 0;
};

// The stored paths a page names in its src="/..." and href="/..." attributes, in order, once each.
std::vector<std::string> paths_named_by_page(std::string_view html);

// The cache over the files embedded in this program.
AssetCache& embedded_cache();

}  // namespace velkor::assets
