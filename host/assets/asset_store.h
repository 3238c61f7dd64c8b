#pragma once
// The user interface carried inside the executable: brotli-compressed files, decompressed on demand.
#include <optional>
#include <string>
#include <string_view>

namespace velkor::assets {

struct Asset {
  std::string path;        // stored path, without the leading "/"
  std::string bytes;       // decompressed content
  std::string media_type;  // from the file's extension
};

// Looks a request path up: leading "/" removed (empty means "index.html"), then the path,
// path + ".html", path + "/index.html", and finally "index.html".
std::optional<Asset> find(std::string_view request_path);

// Exact lookup of one stored path (no fallback), decompressed.
std::optional<std::string> read_exact(std::string_view stored_path);

// The stored brotli stream of one stored path (no fallback), as it is embedded: a browser that
// accepts brotli can take it without any work.
std::optional<std::string_view> brotli_stream(std::string_view stored_path);

// Media type of a file name, from its extension ("application/octet-stream" when unknown).
std::string media_type_for(std::string_view file_name);

}  // namespace velkor::assets
