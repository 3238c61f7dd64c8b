/*
 * Tests the embedded asset lookup and cache against a small Brotli-compressed store built in
 * memory, and against the store compiled into the program. FixtureStore compresses each file the
 * way the packer does and keeps the path and blob strings alive in deques, so its EmbeddedFile
 * entries can point into them. The lookup tests trace the fallback order, decompression, media
 * types, exact reads and corrupt data. The AssetCache tests count decompressions to show that each
 * file is decoded once and that warming decodes only the first page and the files it names.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>

#include "assets/asset_cache.h"
#include "assets/asset_lookup.h"
#include "test_support.h"

using namespace velkor::assets;

namespace {

// A small store built the way the packer builds the real one.
class FixtureStore {
 public:
  void add(std::string path, const std::string& bytes) {
    // The buffer is sized to Brotli's worst-case bound plus spare bytes, and size starts at that
    // capacity. The encoder overwrites size with the real compressed length, and the buffer is
    // then cut to it.
    std::string compressed(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
    std::size_t size = compressed.size();
    BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                          reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                          reinterpret_cast<uint8_t*>(compressed.data()));
    compressed.resize(size);
    paths_.push_back(std::move(path));
    blobs_.push_back(std::move(compressed));
    // std::deque::push_back keeps references to earlier elements valid, so the pointers held by
    // older EmbeddedFile entries still point at live strings. The last value is the uncompressed
    // size.
    files_.push_back({paths_.back(), reinterpret_cast<const unsigned char*>(blobs_.back().data()), blobs_.back().size(),
                      bytes.size()});
    // Re-sorting after every add keeps the span in path order whatever order the files were added
    // in.
    std::sort(files_.begin(), files_.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  }
  std::span<const EmbeddedFile> files() const { return files_; }

 private:
  std::deque<std::string> paths_, blobs_;
  std::vector<EmbeddedFile> files_;
};

FixtureStore sample_store() {
  FixtureStore store;
  store.add("index.html", "<html>accueil</html>");
  store.add("aide.html", "<html>aide</html>");
  store.add("guide/index.html", "<html>guide</html>");
  store.add("assets/app-1234.js", std::string(5000, 'x') + "console.log(1)");
  store.add("favicon.svg", "<svg/>");
  return store;
}

}  // namespace

TEST(AssetLookup, TriesPathThenHtmlThenFolderIndexThenIndex) {
  const auto store = sample_store();
  struct Case {
    const char* request;
    const char* found;
  };
  // The cases trace the fallbacks. "/aide" gets ".html" appended, "/guide" gets "/index.html", and
  // unknown paths end at index.html. "//favicon.svg" keeps one slash after stripping, so it
  // matches nothing and also falls back to index.html.
  for (const Case& c : {Case{"/", "index.html"}, Case{"", "index.html"}, Case{"/favicon.svg", "favicon.svg"},
                        Case{"favicon.svg", "favicon.svg"}, Case{"/aide", "aide.html"},
                        Case{"/guide", "guide/index.html"}, Case{"/inconnu/page", "index.html"},
                        Case{"/assets/absent.js", "index.html"}, Case{"//favicon.svg", "index.html"}}) {
    const auto asset = find_in(store.files(), c.request);
    ASSERT_TRUE(asset) << c.request;
    EXPECT_EQ(asset->path, c.found) << c.request;
  }
}

TEST(AssetLookup, DecompressesContentAndTypesItByExtension) {
  const auto store = sample_store();
  const auto script = find_in(store.files(), "/assets/app-1234.js");
  ASSERT_TRUE(script);
  // The 5000 repeated bytes make the stored blob much smaller than the file, so equality proves
  // real decompression took place.
  EXPECT_EQ(script->bytes, std::string(5000, 'x') + "console.log(1)");
  EXPECT_EQ(script->media_type, "application/javascript; charset=utf-8");
  EXPECT_EQ(find_in(store.files(), "/aide")->media_type, "text/html; charset=utf-8");
}

TEST(AssetLookup, ExactReadHasNoFallbackAndEmptyStoreFindsNothing) {
  const auto store = sample_store();
  EXPECT_EQ(read_exact_in(store.files(), "aide.html"), "<html>aide</html>");
  EXPECT_EQ(read_exact_in(store.files(), "aide"), std::nullopt);
  // With an empty store even "/" finds nothing, because the final fallback needs index.html to
  // exist.
  EXPECT_EQ(find_in({}, "/"), std::nullopt);
}

TEST(AssetLookup, CorruptDataIsAnErrorNotGarbage) {
  // These bytes are not a valid Brotli stream, and lookup must throw rather than return partial or
  // wrong bytes.
  static const unsigned char junk[] = {0xff, 0x00, 0x13, 0x37};
  const EmbeddedFile broken[] = {{"index.html", junk, sizeof junk, 10}};
  EXPECT_THROW(find_in(broken, "/"), std::runtime_error);
}

TEST(MediaTypes, TableOfExtensions) {
  // Extension matching ignores case (".CSS", ".PNG"), and only the last extension counts
  // (".html.bak"). A name with no dot, such as "js", is not read as an extension.
  const std::pair<const char*, const char*> cases[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"a.js", "application/javascript; charset=utf-8"},
      {"a.mjs", "application/javascript; charset=utf-8"},
      {"style.CSS", "text/css; charset=utf-8"},
      {"logo.svg", "image/svg+xml"},
      {"icon.PNG", "image/png"},
      {"photo.jpg", "image/jpeg"},
      {"photo.JPEG", "image/jpeg"},
      {"donnees.json", "application/json; charset=utf-8"},
      {"Roboto.woff2", "font/woff2"},
      {"favicon.ico", "image/x-icon"},
      {"archive.zip", "application/octet-stream"},
      {"js", "application/octet-stream"},  // shorter than 3 bytes
      {"README", "application/octet-stream"},
      {"x.html.bak", "application/octet-stream"},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(media_type_for(name), type) << name;
}

// The store compiled into the program holds exactly the built interface, byte for byte.
TEST(EmbeddedStore, HoldsEveryBuiltFileUnchanged) {
  namespace fs = std::filesystem;
  std::size_t on_disk = 0;
  for (const auto& entry : fs::recursive_directory_iterator(VELKOR_DIST_DIR)) {
    if (!entry.is_regular_file()) continue;
    ++on_disk;
    // The relative path with forward slashes is the key the store uses, on every platform.
    const auto stored = entry.path().lexically_relative(VELKOR_DIST_DIR).generic_string();
    const auto bytes = read_exact(stored);
    ASSERT_TRUE(bytes) << stored;
    EXPECT_EQ(*bytes, velkor::testing::read_text(entry.path())) << stored;
  }
  // Equal counts together with the loop above mean the store holds no files beyond those on disk.
  EXPECT_EQ(embedded_files().size(), on_disk);
  const auto index = find("/");
  ASSERT_TRUE(index);
  EXPECT_NE(index->bytes.find("Chargement de VELKOR Ferlando Pro..."), std::string::npos);
}

TEST(AssetCache, DecompressesEachFileOnceAndAnswersTheKeptBytesAfterwards) {
  const auto store = sample_store();
  AssetCache cache(store.files());
  const auto first = cache.find("/assets/app-1234.js");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->bytes, std::string(5000, 'x') + "console.log(1)");
  EXPECT_EQ(first->media_type, media_type_for("app-1234.js"));
  // The same pointer comes back with or without the leading slash, so the kept file is shared
  // rather than decoded again.
  EXPECT_EQ(cache.find("assets/app-1234.js").get(), first.get());
  EXPECT_EQ(cache.decompressions(), 1u);
  // The fallbacks lead to the same kept file as the exact path.
  EXPECT_EQ(cache.find("/inconnu/page").get(), cache.find("/").get());
  EXPECT_EQ(cache.find("/aide")->path, "aide.html");
  // Trace: the script made 1. "/inconnu/page" decodes index.html (2), and "/" reuses it. "/aide"
  // decodes aide.html (3).
  EXPECT_EQ(cache.decompressions(), 3u);
}

TEST(AssetCache, WarmsTheFirstPageAndTheFilesItNames) {
  FixtureStore store;
  store.add("index.html",
            "<script type=\"module\" crossorigin src=\"/assets/index-1.js\"></script>"
            "<link rel=\"modulepreload\" href=\"/assets/commun-2.js\"><link rel=\"stylesheet\" "
            "href=\"/assets/style-3.css\">");
  store.add("assets/index-1.js", "1");
  store.add("assets/commun-2.js", "2");
  store.add("assets/style-3.css", "3");
  store.add("assets/ecran-4.js", "4");
  AssetCache cache(store.files());
  cache.warm_first_page();
  EXPECT_EQ(cache.decompressions(), 4u);
  for (const char* path : {"/", "/assets/index-1.js", "/assets/commun-2.js", "/assets/style-3.css"}) {
    EXPECT_TRUE(cache.find(path)) << path;
  }
  EXPECT_EQ(cache.decompressions(), 4u);
  EXPECT_EQ(cache.find("/assets/ecran-4.js")->bytes, "4");
  EXPECT_EQ(cache.decompressions(), 5u);
}

TEST(AssetCache, ReadsThePathsAPageNames) {
  struct Case {
    const char* html;
    std::vector<std::string> paths;
  };
  // The expected paths drop external links and unterminated attributes. They lose the leading
  // slash, appear once each ("/a.js" is named twice), and come back sorted.
  for (const Case& c :
       {Case{"", {}}, Case{"<a href=\"https://exemple.cg/\">", {}},
        Case{"<link rel=\"icon\" href=\"/favicon.svg\"><script src=\"/a.js\"></script><link href=\"/a.js\">",
             {"a.js", "favicon.svg"}},
        Case{"<script src=\"/tronque", {}}}) {
    EXPECT_EQ(paths_named_by_page(c.html), c.paths) << c.html;
  }
}
