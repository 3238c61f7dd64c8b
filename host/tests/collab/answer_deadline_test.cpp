// Large answers: the answer's deadline follows what the client has read. Before, a 50 MB snapshot
// read at 2 MiB/s stopped at 31 MB when a fixed 10-second deadline ended, and the phone stayed
// offline with unreadable JSON.
#include <thread>

#include "live_server.h"

namespace velkor::collab {
namespace {

using namespace std::chrono_literals;
using namespace testing_support;

constexpr std::size_t kLargeBytes = 16 * 1024 * 1024;

// Reads the whole reply, waiting `first_wait` before the first read and `pause` after each chunk.
std::size_t read_slowly(const net::Socket& socket, std::chrono::milliseconds first_wait,
                        std::chrono::milliseconds pause) {
  std::this_thread::sleep_for(first_wait);
  std::vector<char> buffer(256 * 1024);
  std::size_t total = 0;
  while (true) {
    const long got = net::receive_some(socket, buffer.data(), buffer.size());
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
    std::this_thread::sleep_for(pause);
  }
  return total;
}

TEST_F(LiveServer, AnswerDeadlineFollowsWhatTheClientReads) {
  options.deadlines.answer = 300ms;
  options.deadlines.answer_bytes_per_second = 4 * 1024 * 1024;
  options.files.lookup = [](std::string_view path) -> std::optional<assets::Asset> {
    if (path == "assets/gros.js")
      return assets::Asset{"assets/gros.js", std::string(kLargeBytes, 'g'), "application/javascript"};
    return assets::Asset{"index.html", "<html><head></head></html>", "text/html; charset=utf-8"};
  };
  const std::uint16_t port = start(free_port());
  struct Case {
    std::string name;
    std::chrono::milliseconds first_wait;
    bool whole;
  };
  const std::vector<Case> cases = {
      // About three times the minimum rate: far longer than the base deadline, and whole.
      {"a phone reading steadily", 0ms, true},
      // Nothing read for seconds: cut once the time earned by what the buffers took is spent.
      {"a client that stops reading", 4000ms, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    net::Socket socket = connect_to(port);
    net::send_all(socket, "GET /assets/gros.js HTTP/1.1\r\n\r\n");
    const auto started = std::chrono::steady_clock::now();
    const std::size_t received = read_slowly(socket, c.first_wait, 20ms);
    const auto lasted = std::chrono::steady_clock::now() - started;
    if (c.whole) {
      EXPECT_GT(received, kLargeBytes);  // the head and every byte of the file
      EXPECT_GT(lasted, 300ms);          // so it went on past the base deadline
    } else {
      EXPECT_LT(received, kLargeBytes);
    }
  }
}

TEST(AnswerDeadline, TimeAllowedGrowsWithTheSizeAtTheMinimumRate) {
  ConnectionDeadlines deadlines;
  deadlines.answer = 10'000ms;
  deadlines.answer_bytes_per_second = 64 * 1024;
  EXPECT_EQ(answer_time_allowed(0, deadlines), 10'000ms);
  EXPECT_EQ(answer_time_allowed(64 * 1024, deadlines), 11'000ms);
  // 50 MB at the minimum rate: far more than a phone on a busy Wi-Fi needs at 2 MiB/s (25 s).
  EXPECT_GT(answer_time_allowed(50'000'000, deadlines), 700'000ms);
}

}  // namespace
}  // namespace velkor::collab
