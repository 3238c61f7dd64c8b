// The bytes of one connection, delivered in chunks, through the request reader, the router, the
// collaboration API and the static files, to the bytes of the answer.
#include <cstdint>
#include <cstring>

#include "collab/answer_writer.h"
#include "collab/request_reader.h"
#include "collab/router.h"
#include "fuzz_state.h"

namespace {

using namespace velkor;

// Chunks whose sizes come from the first byte, so the reader sees split headers and bodies.
class ChunkedInput : public collab::ByteSource {
 public:
  ChunkedInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
    if (size_ > 0) {
      chunk_ = 1 + data_[0] % 97;
      ++offset_;
    }
  }
  long read_some(char* buffer, std::size_t capacity) override {
    if (offset_ >= size_) return 0;
    const std::size_t n = std::min({capacity, chunk_, size_ - offset_});
    std::memcpy(buffer, data_ + offset_, n);
    offset_ += n;
    return static_cast<long>(n);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
  std::size_t chunk_ = 4096;
};

collab::StaticFiles in_memory_files() {
  collab::StaticFiles files;
  files.dist_folder = "/nonexistent-velkor-dist";
  files.lookup = [](std::string_view request) -> std::optional<assets::Asset> {
    std::string path(request);
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    if (path == "assets/app.js") return assets::Asset{path, "console.log(1)", assets::media_type_for(path)};
    if (path == "icones/menu.svg") return assets::Asset{path, "<svg/>", assets::media_type_for(path)};
    return assets::Asset{"index.html", "<html><head></head><body>\xC3\xA9</body></html>", "text/html; charset=utf-8"};
  };
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const collab::CollabState kTeam = fuzzing::team_state();
  static const collab::StaticFiles kFiles = in_memory_files();

  ChunkedInput input(data, size);
  auto request = collab::read_request(input);
  if (!request) return 0;
  request->client_address = "192.168.1.9";

  collab::CollabState state = kTeam;
  const collab::ApiHandler api = [&state](collab::ApiRoute route, const collab::HttpRequest& r) {
    collab::HttpAnswer answer = collab::handle_api(state, route, r);
    fuzzing::require_json(answer.body);
    return answer;
  };
  const collab::HttpAnswer answer = collab::route_request(*request, api, kFiles);
  const std::string wire = collab::serialize_answer(answer);
  if (wire.size() < collab::answer_body(answer).size()) __builtin_trap();
  // Whatever was accepted, the main device's pull must still read back as JSON.
  fuzzing::require_json(collab::compact_text(collab::pull_mutations(state)));
  return 0;
}
