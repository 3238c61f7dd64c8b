#pragma once
// A thread with a chosen stack size (std::thread cannot set one). One implementation per platform.
#include <cstddef>
#include <string>

namespace velkor::platform {

// Runs `entry(data)` on a new thread whose stack is `stack_bytes` and waits for it to end.
// Returns false with the system's text in `error` when the thread cannot be created.
bool run_on_thread_with_stack(std::size_t stack_bytes, void (*entry)(void*), void* data, std::string& error);

}  // namespace velkor::platform
