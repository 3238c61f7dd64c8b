#pragma once
// The store's lookup over any set of embedded files; the public functions of asset_store.h use the
// set generated at build time, tests use their own.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "assets/asset_store.h"
#include "assets/embedded_files.h"

namespace velkor::assets {

// The stored path a request path leads to (same fallbacks as find), without decompressing it.
std::optional<std::string_view> resolve_in(std::span<const EmbeddedFile> files, std::string_view request_path);
std::optional<Asset> find_in(std::span<const EmbeddedFile> files, std::string_view request_path);
std::optional<std::string> read_exact_in(std::span<const EmbeddedFile> files, std::string_view stored_path);

}  // namespace velkor::assets
