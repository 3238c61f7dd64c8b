#include <windows.h>
#include <process.h>

#include "platform/native_thread.h"
#include "platform/windows/wide_text.h"

namespace velkor::platform {
namespace {

struct Start {
  void (*entry)(void*);
  void* data;
};

unsigned __stdcall thread_main(void* start) {
  const auto* s = static_cast<Start*>(start);
  s->entry(s->data);
  return 0;
}

}  // namespace

bool run_on_thread_with_stack(std::size_t stack_bytes, void (*entry)(void*), void* data, std::string& error) {
  Start start{entry, data};
  // _beginthreadex (not CreateThread) so that the C runtime is set up for the thread. The size is
  // a reservation: the stack grows into it as needed.
  const auto handle = _beginthreadex(nullptr, static_cast<unsigned>(stack_bytes), thread_main, &start,
                                     STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (handle == 0) {
    error = windows::system_message(GetLastError());
    return false;
  }
  WaitForSingleObject(reinterpret_cast<HANDLE>(handle), INFINITE);
  CloseHandle(reinterpret_cast<HANDLE>(handle));
  return true;
}

}  // namespace velkor::platform
