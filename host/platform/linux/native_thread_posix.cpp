/*
 * Runs a callback on a pthread with a chosen stack size and waits for it to end; a Start record on
 * the caller's stack carries the function and its argument to thread_main.
 */
#include <pthread.h>

#include <cstring>

#include "platform/native_thread.h"

namespace velkor::platform {
namespace {

struct Start {
  void (*entry)(void*);
  void* data;
};

void* thread_main(void* start) {
  const auto* s = static_cast<Start*>(start);
  s->entry(s->data);
  return nullptr;
}

}  // namespace

bool run_on_thread_with_stack(std::size_t stack_bytes, void (*entry)(void*), void* data, std::string& error) {
  Start start{entry, data};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, thread_main, &start);
  pthread_attr_destroy(&attributes);
  if (created != 0) {
    error = std::strerror(created);
    return false;
  }
  // Joining before returning keeps `start`, which lives on this frame, valid while thread_main
  // reads it.
  pthread_join(thread, nullptr);
  return true;
}

}  // namespace velkor::platform
