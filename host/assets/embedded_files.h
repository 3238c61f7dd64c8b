#pragma once
// The compressed files generated at build time from the built interface (see tools/asset_packer.cpp).
#include <cstddef>
#include <span>
#include <string_view>

namespace velkor::assets {

struct EmbeddedFile {
  std::string_view path;      // without leading "/"
  const unsigned char* data;  // brotli stream
  std::size_t compressed_size;
  std::size_t original_size;
};

// Every embedded file, sorted by path.
std::span<const EmbeddedFile> embedded_files();

}  // namespace velkor::assets
