// The random source under the fuzz targets: a fixed sequence (splitmix64) in place of the
// system's, so that a fuzzing run depends on its inputs only, not on the machine's entropy.
// Linked in place of collab/secure_random_linux.cpp.
#include <cstdint>
#include <cstring>

#include "collab/secure_random.h"

namespace velkor::collab {

void fill_secure_random(void* buffer, std::size_t size) {
  static std::uint64_t state = 0x5eed'f022'0000'0001;
  auto* bytes = static_cast<unsigned char*>(buffer);
  for (std::size_t done = 0; done < size;) {
    std::uint64_t z = (state += 0x9e37'79b9'7f4a'7c15);
    z = (z ^ (z >> 30)) * 0xbf58'476d'1ce4'e5b9;
    z = (z ^ (z >> 27)) * 0x94d0'49bb'1331'11eb;
    z ^= z >> 31;
    const std::size_t n = size - done < sizeof z ? size - done : sizeof z;
    std::memcpy(bytes + done, &z, n);
    done += n;
  }
}

}  // namespace velkor::collab
