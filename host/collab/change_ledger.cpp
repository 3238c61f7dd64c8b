#include "collab/change_ledger.h"

#include <atomic>
#include <chrono>
#include <exception>

#include "collab/secure_random.h"

namespace velkor::collab {

std::string new_instance_id() {
  unsigned char bytes[16];
  try {
    fill_secure_random(bytes, sizeof bytes);
  } catch (const std::exception&) {
    // Only needs to differ from the previous lives of the host: the clock and a counter do.
    static std::atomic<std::uint64_t> counter{0};
    const std::uint64_t a = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const std::uint64_t b = ++counter;
    for (int i = 0; i < 8; ++i) {
      bytes[i] = static_cast<unsigned char>(a >> (8 * i));
      bytes[8 + i] = static_cast<unsigned char>(b >> (8 * i));
    }
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char b : bytes) {
    text.push_back(kHex[b >> 4]);
    text.push_back(kHex[b & 0xF]);
  }
  return text;
}

}  // namespace velkor::collab
