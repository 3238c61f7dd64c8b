#pragma once
// The user interface's files for collaborators' browsers: embedded store first, then "../dist".
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "assets/asset_store.h"
#include "collab/http_message.h"

namespace velkor::collab {

using AssetLookup = std::function<std::optional<assets::Asset>(std::string_view request_path)>;

inline constexpr std::string_view kCollaboratorMarker = R"(<meta name="velkor-wifi-host" content="1" />)";

// Answers of the embedded store, decompressed and serialised once, then sent from memory. Keyed
// by stored path only, so the number of entries never exceeds the number of embedded files.
struct StaticAnswerCache {
  std::mutex mutex;
  std::map<std::string, HttpAnswer, std::less<>> answers;
};

struct StaticFiles {
  AssetLookup lookup = [](std::string_view path) { return assets::find(path); };
  std::filesystem::path dist_folder = "../dist";  // relative to the working directory; never cached
  std::shared_ptr<StaticAnswerCache> cache = std::make_shared<StaticAnswerCache>();
};

// Answer of a GET or HEAD on a path outside the API.
HttpAnswer serve_static(const StaticFiles& files, std::string_view path);

// The index page with the collaborator marker before every "</head>" (appended when there is none).
std::string with_collaborator_marker(std::string_view page);

}  // namespace velkor::collab
