// Idle connections cost no thread: many devices each holding a silent or slow connection, or a few
// holding many, leave a phone served at once. Before, 128 connection threads were filled by
// 8 addresses x 16 slow connections, or 249 addresses x 1 silent one, and the phone got 503.
#include <atomic>
#include <filesystem>
#include <thread>

#include "live_server.h"

namespace velkor::collab {
namespace {

using namespace std::chrono_literals;
using namespace testing_support;

// Threads of this process (Linux; 0 elsewhere).
std::size_t thread_count() {
  std::error_code error;
  std::size_t count = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
       it.increment(error)) {
    ++count;
  }
  return count;
}

TEST_F(LiveServer, APhoneIsServedWhileManyConnectionsAreHeld) {
  options.deadlines.request = 3s;
  const std::uint16_t port = start(free_port());
  struct Case {
    std::string name;
    int addresses;
    int per_address;
    bool dripping;  // a byte now and then, never a whole request; else silent
  };
  const std::vector<Case> cases = {
      {"249 addresses, one silent connection each", 249, 1, false},
      {"8 addresses, 16 slow connections each", 8, 16, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t threads_before = thread_count();
    std::vector<net::Socket> held;
    for (int a = 0; a < c.addresses; ++a) {
      for (int i = 0; i < c.per_address; ++i) held.push_back(connect_from(port, 2 + a));
    }
    ASSERT_TRUE(wait_for_connection_threads(static_cast<int>(held.size())));
    std::atomic<bool> dripping{c.dripping};
    std::thread dripper([&] {
      const std::string start_of_request = "GET /api/wifi/info HTTP/1.1\r\nX-Lent: ";
      for (std::size_t at = 0; dripping.load(); ++at) {
        for (auto& socket : held)
          net::send_all(socket, std::string(1, at < start_of_request.size() ? start_of_request[at] : 'a'));
        std::this_thread::sleep_for(100ms);
      }
    });
    // Holding them costs no thread per connection.
    EXPECT_LT(thread_count(), threads_before + 16);

    const auto asked = std::chrono::steady_clock::now();
    const Reply phone = send_request_from(port, 252, "GET /api/wifi/info HTTP/1.1\r\n\r\n");
    EXPECT_EQ(status_code(phone), 200);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);

    // Each held connection is closed by the request deadline (3 s), without an answer, well
    // before the client's own 10-second time-out.
    const Reply cut = read_reply(held.back());
    EXPECT_FALSE(cut.answered);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 6s);
    dripping.store(false);
    dripper.join();
    held.clear();
    ASSERT_TRUE(wait_for_connection_threads(0));
  }
}

}  // namespace
}  // namespace velkor::collab
