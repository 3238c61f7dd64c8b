#pragma once
// The whole application runs on one dedicated thread with a large stack.
#include <functional>

namespace velkor::app {

inline constexpr std::size_t kAppThreadStackBytes = 0x800000;  // 8 MiB

// Runs `application` on the application thread; the process ends with its status when it returns.
// An exception ends the program with "Erreur au démarrage de l'application VELKOR" and its
// description (status 1); a thread that cannot be created stops the program at once.
[[noreturn]] void run_on_app_thread(std::function<int()> application);

}  // namespace velkor::app
