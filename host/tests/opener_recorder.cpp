// Stands in for the user's default application in the Windows tests: registered as the handler of
// ".pdf" and "https", it writes the arguments the shell gave it (after the record file's own
// name), one per line in UTF-8, into that record file.
#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <fstream>

#include "platform/windows/wide_text.h"

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count < 2) return 2;
  const std::filesystem::path record = arguments[1];
  std::filesystem::path partial = record;
  partial += L".tmp";
  {
    std::ofstream out(partial, std::ios::binary);
    for (int i = 2; i < count; ++i) out << velkor::platform::windows::utf8(arguments[i]) << '\n';
  }
  std::filesystem::rename(partial, record);
  return 0;
}
