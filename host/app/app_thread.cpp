#include "app/app_thread.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace velkor::app {
namespace {

struct AppRun {
  std::function<int()> application;
  int status = EXIT_FAILURE;
  std::string error;
};

void* app_thread_main(void* data) {
  auto* run = static_cast<AppRun*>(data);
  try {
    run->status = run->application();
  } catch (const std::exception& error) {
    run->error = error.what();
  } catch (...) {
    run->error = "erreur inconnue";
  }
  return nullptr;
}

}  // namespace

int run_on_app_thread(std::function<int()> application) {
  AppRun run;
  run.application = std::move(application);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kAppThreadStackBytes);
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, app_thread_main, &run);
  pthread_attr_destroy(&attributes);
  if (created != 0) {
    std::cerr << "Erreur au démarrage de l'application VELKOR : fil d'exécution impossible à créer ("
              << std::strerror(created) << ")\n";
    std::exit(EXIT_FAILURE);
  }
  pthread_join(thread, nullptr);
  if (!run.error.empty()) {
    std::cerr << "Erreur au démarrage de l'application VELKOR : " << run.error << '\n';
    return EXIT_FAILURE;
  }
  return run.status;
}

}  // namespace velkor::app
