#include "app/app_thread.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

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

void* app_thread_main(void* data) {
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
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kAppThreadStackBytes);
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, app_thread_main, &application);
  pthread_attr_destroy(&attributes);
  if (created != 0) {
    std::cerr << "Erreur au démarrage de l'application VELKOR : fil d'exécution impossible à créer ("
              << std::strerror(created) << ")\n";
    std::exit(EXIT_FAILURE);
  }
  pthread_join(thread, nullptr);  // the application thread ends the process before this returns
  std::abort();
}

}  // namespace velkor::app
