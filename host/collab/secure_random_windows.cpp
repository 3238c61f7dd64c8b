/*
 * Fills a buffer from the system-preferred BCryptGenRandom source, one bounded piece at a time.
 */
#include <windows.h>
#include <bcrypt.h>

#include <cstdio>
#include <stdexcept>

#include "collab/secure_random.h"

namespace velkor::collab {

void fill_secure_random(void* buffer, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    // The byte count is a ULONG, so each call takes at most 0x7fffffff bytes; for example, 3 GiB
    // needs two calls.
    const ULONG chunk = size > 0x7fffffff ? 0x7fffffffUL : static_cast<ULONG>(size);
    const NTSTATUS status = BCryptGenRandom(nullptr, bytes, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    // A negative NTSTATUS is a failure, and its code is reported in hexadecimal.
    if (status < 0) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(status));
      throw std::runtime_error(std::string("BCryptGenRandom: ") + code);
    }
    bytes += chunk;
    size -= chunk;
  }
}

}  // namespace velkor::collab
