// Load tool for the LAN server: starts a server in this process on a free port with a generated
// snapshot, then measures GET /api/wifi/info and GET /api/wifi/snapshot under concurrent clients,
// each from its own loopback address. Prints figures only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "collab/http_server.h"
#include "collab/json_fields.h"
#include "collab/load_measure.h"

namespace collab = velkor::collab;

namespace {

struct Options {
  int connections = 32;
  double seconds = 3.0;
  int records = 500;
};

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--connections") options.connections = std::max(1, std::atoi(argv[i + 1]));
    if (name == "--seconds") options.seconds = std::max(0.1, std::atof(argv[i + 1]));
    if (name == "--records") options.records = std::max(0, std::atoi(argv[i + 1]));
  }
  return options;
}

std::string snapshot_text(int records) {
  collab::Json rows = collab::Json::array();
  for (int i = 0; i < records; ++i) {
    rows.push_back({{"id", "rec-" + std::to_string(i)},
                    {"numero_commande", "COM-2026-" + std::to_string(1000 + i)},
                    {"client", "Client numéro " + std::to_string(i)},
                    {"montant", 150000 + i},
                    {"version_enregistrement", 1}});
  }
  return collab::compact_text(collab::bench::measure_snapshot({{"commandes_ferronnerie", rows}}));
}

void measure(const char* label, std::uint16_t port, const std::string& request, const Options& options) {
  const auto m = collab::bench::measure(port, request, options.connections, options.seconds);
  std::printf("%-22s %3d connexions  %8.0f req/s  p50 %7.2f ms  p99 %7.2f ms  (%zu réponses, %ld échecs)\n", label,
              options.connections, m.requests_per_second, m.p50_ms, m.p99_ms, m.answers, m.failures);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse_options(argc, argv);
  collab::WifiRuntime runtime;  // no state file: the benchmark leaves nothing behind
  std::string status;
  try {
    status = collab::start_server(runtime, 0, snapshot_text(options.records));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  const auto port = collab::body_object(status).value("port", 0);
  std::printf("Serveur de mesure sur le port %d, %d enregistrements dans le snapshot\n", port, options.records);
  const auto p = static_cast<std::uint16_t>(port);

  measure("GET /api/wifi/info", p, "GET /api/wifi/info HTTP/1.1\r\n\r\n", options);
  const std::string token = collab::bench::measure_login(p);
  if (token.empty()) {
    std::fprintf(stderr, "Connexion de mesure refusée\n");
  } else {
    // The session stays active as long as requests keep arriving (idle limit 5 minutes).
    measure("GET /api/wifi/snapshot", p,
            "GET /api/wifi/snapshot HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\n\r\n", options);
  }
  collab::stop_server(runtime);
  collab::wait_for_server_threads(runtime, std::chrono::seconds(10));
  return 0;
}
