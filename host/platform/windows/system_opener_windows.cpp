// Opening files and links on Windows: ShellExecuteW with the target as the one thing to open.
// (`cmd /C start "" target` would let "&" or "|" in a name run commands.)
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <system_error>

#include "platform/system_opener.h"
#include "platform/windows/wide_text.h"

namespace velkor::platform {

void open_with_default_application(const std::string& target) {
  // Some shell handlers need COM on the calling thread; the command may run on any thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;  // no error dialog: the caller reports failures
  info.lpVerb = L"open";
  const std::wstring file = windows::wide(target);
  info.lpFile = file.c_str();
  info.nShow = SW_SHOWNORMAL;
  const bool started = ShellExecuteExW(&info);
  const DWORD error = started ? 0 : GetLastError();
  if (SUCCEEDED(com)) CoUninitialize();
  if (!started) throw std::system_error(static_cast<int>(error ? error : ERROR_NO_ASSOCIATION), std::system_category());
}

}  // namespace velkor::platform
