/*
 * Looks files up in a span of embedded brotli files sorted by path and decompresses them; the
 * functions without the _in suffix apply the same steps to the program's own files. resolve_in
 * maps a request path to a stored path through a fixed list of fallbacks, and find_in and
 * read_exact_in decompress the result.
 */
#include "assets/asset_store.h"

#include <brotli/decode.h>

#include <algorithm>
#include <stdexcept>

#include "assets/asset_lookup.h"

namespace velkor::assets {
namespace {

const EmbeddedFile* find_file(std::span<const EmbeddedFile> files, std::string_view stored_path) {
  // Binary search: the span must be sorted by path in string_view order, and only an exact match
  // counts.
  const auto it = std::lower_bound(files.begin(), files.end(), stored_path,
                                   [](const EmbeddedFile& file, std::string_view path) { return file.path < path; });
  return it != files.end() && it->path == stored_path ? &*it : nullptr;
}

std::string decompress(const EmbeddedFile& file) {
  // The buffer holds exactly the recorded size; a stream that decodes to more or to less than that
  // throws instead of returning a partial file.
  std::string bytes(file.original_size, '\0');
  std::size_t decoded_size = bytes.size();
  const auto result =
      BrotliDecoderDecompress(file.compressed_size, file.data, &decoded_size, reinterpret_cast<uint8_t*>(bytes.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != file.original_size) {
    throw std::runtime_error("Ressource intégrée illisible : " + std::string(file.path));
  }
  return bytes;
}

}  // namespace

std::optional<std::string> read_exact_in(std::span<const EmbeddedFile> files, std::string_view stored_path) {
  const EmbeddedFile* file = find_file(files, stored_path);
  if (!file) return std::nullopt;
  return decompress(*file);
}

std::optional<std::string_view> resolve_in(std::span<const EmbeddedFile> files, std::string_view request_path) {
  std::string_view path = request_path;
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const std::string base = path.empty() ? std::string("index.html") : std::string(path);
  // "/aide" tries "aide", "aide.html", "aide/index.html", then "index.html"; the last candidate
  // sends any unknown path to the first page, so the result is empty only when index.html itself
  // is missing.
  for (const std::string& candidate : {base, base + ".html", base + "/index.html", std::string("index.html")}) {
    if (const EmbeddedFile* file = find_file(files, candidate)) return file->path;
  }
  return std::nullopt;
}

std::optional<Asset> find_in(std::span<const EmbeddedFile> files, std::string_view request_path) {
  const auto stored = resolve_in(files, request_path);
  if (!stored) return std::nullopt;
  return Asset{std::string(*stored), decompress(*find_file(files, *stored)), media_type_for(*stored)};
}

std::optional<Asset> find(std::string_view request_path) { return find_in(embedded_files(), request_path); }

std::optional<std::string_view> brotli_stream(std::string_view stored_path) {
  const EmbeddedFile* file = find_file(embedded_files(), stored_path);
  if (!file) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(file->data), file->compressed_size);
}

std::optional<std::string> read_exact(std::string_view stored_path) {
  return read_exact_in(embedded_files(), stored_path);
}

}  // namespace velkor::assets
