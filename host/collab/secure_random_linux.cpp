/*
 * Fills a buffer from getrandom, asking again for whatever a short read left and retrying calls
 * interrupted by a signal.
 */
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "collab/secure_random.h"

namespace velkor::collab {

void fill_secure_random(void* buffer, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = getrandom(bytes + done, size - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("getrandom: ") + std::strerror(errno));
    }
    // getrandom may return fewer bytes than asked, and the next call starts at the first unfilled
    // byte.
    done += static_cast<std::size_t>(got);
  }
}

}  // namespace velkor::collab
