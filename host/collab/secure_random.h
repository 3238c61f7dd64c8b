#pragma once
// The operating system's cryptographic random source (one file per platform).
#include <cstddef>

namespace velkor::collab {

// Fills the buffer; throws std::runtime_error when the source fails.
void fill_secure_random(void* buffer, std::size_t size);

}  // namespace velkor::collab
