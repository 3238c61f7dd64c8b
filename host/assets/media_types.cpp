/*
 * Chooses a media type by matching the end of a lower-cased file name against a fixed table of
 * extensions.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "assets/asset_store.h"

namespace velkor::assets {
namespace {

// The same table serves the web view and the local-network server.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kMediaTypes{{
    {".html", "text/html; charset=utf-8"},
    {".js", "application/javascript; charset=utf-8"},
    {".mjs", "application/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".json", "application/json; charset=utf-8"},
    {".woff2", "font/woff2"},
    {".ico", "image/x-icon"},
}};

constexpr std::string_view kUnknown = "application/octet-stream";

}  // namespace

std::string media_type_for(std::string_view file_name) {
  // Shorter than the shortest extension ".js", so nothing in the table can match.
  if (file_name.size() < 3) return std::string(kUnknown);
  std::string lower(file_name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Suffix match, not a split at the last dot: "Logo.SVG" becomes "logo.svg" and gives
  // "image/svg+xml", while a name without any listed ending gives the generic type.
  for (const auto& [extension, type] : kMediaTypes) {
    if (lower.ends_with(extension)) return std::string(type);
  }
  return std::string(kUnknown);
}

}  // namespace velkor::assets
