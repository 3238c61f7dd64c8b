#include "app/app_thread.h"

#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/native_thread.h"

namespace velkor::app {
namespace {

[[noreturn]] void end_process(int status) {
  std::cout.flush();
  std::cerr.flush();
  // The process ends from the application thread itself. WebKit binds its main run loop to the
  // thread that ran the window; letting that thread finish would run the loop's teardown, which
  // can wait forever on WebKit's own worker threads. exit() ends every thread without it.
  std::exit(status);
}

void app_thread_main(void* data) {
  auto& application = *static_cast<std::function<int()>*>(data);
  std::string error;
  try {
    end_process(application());
  } catch (const std::exception& failure) {
    error = failure.what();
  } catch (...) {
    error = "erreur inconnue";
  }
  std::cerr << "Erreur au démarrage de l'application VELKOR : " << error << '\n';
  end_process(EXIT_FAILURE);
}

}  // namespace

[[noreturn]] void run_on_app_thread(std::function<int()> application) {
  std::string error;
  if (!platform::run_on_thread_with_stack(kAppThreadStackBytes, app_thread_main, &application, error)) {
    std::cerr << "Erreur au démarrage de l'application VELKOR : fil d'exécution impossible à créer (" << error << ")\n";
    std::exit(EXIT_FAILURE);
  }
  std::abort();  // the application thread ends the process before the thread returns
}

}  // namespace velkor::app
