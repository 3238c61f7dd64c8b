// Load tool for the LAN server: starts a server in this process on a free port with a generated
// snapshot, then measures GET /api/wifi/info and GET /api/wifi/snapshot under concurrent clients.
// Prints figures only.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "collab/http_server.h"
#include "collab/json_fields.h"
#include "collab/socket_layer.h"

namespace collab = velkor::collab;
namespace net = velkor::collab::net;
using Clock = std::chrono::steady_clock;

namespace {

// The defaults apply when no flags are given: 32 clients, a 3-second run and 500 records.
struct Options {
  int connections = 32;
  double seconds = 3.0;
  int records = 500;
};

Options parse_options(int argc, char** argv) {
  Options options;
  // Flags are read as name and value pairs. An unknown name skips its value, and a final name
  // without a value is ignored. A non-numeric value reads as 0 and is then clamped, giving 1
  // connection or 0.1 seconds.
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
    // Each record gets a distinct id and order number, so the snapshot grows in proportion to
    // --records.
    rows.push_back({{"id", "rec-" + std::to_string(i)},
                    {"numero_commande", "COM-2026-" + std::to_string(1000 + i)},
                    {"client", "Client numéro " + std::to_string(i)},
                    {"montant", 150000 + i},
                    {"version_enregistrement", 1}});
  }
  // The single account "mesure" with pin_hash_hex "pin" is the one login_token signs in with.
  return collab::compact_text({
      {"app_nom", "VELKOR Ferlando Pro"},
      {"identifiant_paquet", "com.velkor.ferlando"},
      {"structure", {{"nomOrganisme", "Atelier de mesure"}}},
      {"comptes", {{{"id", "a1"}, {"identifiant", "mesure"}, {"role", "gestionnaire"}, {"actif", true},
                    {"pin_hash_hex", "pin"}, {"sel_hex", "00"}}}},
      {"tables", {{"commandes_ferronnerie", rows}}},
  });
}

// One request on a fresh connection; answers the full response, empty on failure.
std::string round_trip(std::uint16_t port, const std::string& request) {
  std::string error;
  // Every call opens a new loopback connection, so each measured latency includes connection
  // setup.
  net::Socket socket = net::connect_loopback(port, error);
  if (!socket.valid()) return {};
  // The send result is not checked; a failed send shows up as an empty or non-200 response, which
  // the caller counts as a failure.
  net::send_all(socket, request);
  std::string response;
  char buffer[16384];
  while (true) {
    // Reading stops when receive_some returns zero or less, so the response is everything that
    // arrived before the peer closed or an error occurred.
    const long got = net::receive_some(socket, buffer, sizeof buffer);
    if (got <= 0) break;
    response.append(buffer, static_cast<std::size_t>(got));
  }
  return response;
}

std::string login_token(std::uint16_t port) {
  const std::string body = R"({"identifiant":"mesure","pin_hash_hex":"pin","device_label":"banc"})";
  const std::string response = round_trip(port, "POST /api/wifi/login HTTP/1.1\r\nContent-Length: " +
                                                  std::to_string(body.size()) + "\r\n\r\n" + body);
  // The token is read from the body after the blank line that ends the headers. It is empty when
  // that separator or the "token" field is missing.
  const auto start = response.find("\r\n\r\n");
  if (start == std::string::npos) return {};
  return collab::text_field(collab::body_object(response.substr(start + 4)), "token");
}

void measure(const char* label, std::uint16_t port, const std::string& request, const Options& options) {
  std::atomic<bool> stop{false};
  // Each client thread fills only its own vector, so the vectors need no lock. They are merged
  // only after every thread has joined.
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(options.connections));
  std::atomic<long> failures{0};
  std::vector<std::thread> clients;
  const auto started = Clock::now();
  for (int c = 0; c < options.connections; ++c) {
    clients.emplace_back([&, c] {
      auto& mine = latencies[static_cast<std::size_t>(c)];
      while (!stop.load()) {
        const auto before = Clock::now();
        const std::string response = round_trip(port, request);
        const auto after = Clock::now();
        // Any response that does not begin with "HTTP/1.1 200", including an empty one, counts as
        // a failure, and the client retries at once.
        if (response.rfind("HTTP/1.1 200", 0) != 0) {
          ++failures;
          continue;
        }
        mine.push_back(std::chrono::duration<double, std::milli>(after - before).count());
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds));
  stop.store(true);
  for (auto& client : clients) client.join();
  // elapsed also covers the time spent joining the threads, so the rate printed is slightly lower
  // than the rate during the run.
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();

  std::vector<double> all;
  for (const auto& list : latencies) all.insert(all.end(), list.begin(), list.end());
  std::sort(all.begin(), all.end());
  const auto percentile = [&](double p) {
    if (all.empty()) return 0.0;
    // The index is floor(p × n), capped at n - 1. With 200 samples, p99 reads index 198; with one
    // sample, every percentile reads index 0.
    return all[std::min(all.size() - 1, static_cast<std::size_t>(p * static_cast<double>(all.size())))];
  };
  std::printf("%-22s %3d connexions  %8.0f req/s  p50 %7.2f ms  p99 %7.2f ms  (%zu réponses, %ld échecs)\n", label,
              options.connections, static_cast<double>(all.size()) / elapsed, percentile(0.50), percentile(0.99),
              all.size(), failures.load());
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse_options(argc, argv);
  collab::WifiRuntime runtime;  // no state file: the benchmark leaves nothing behind
  std::string status;
  try {
    // Port 0 makes start_server try 47820 onward and then fall back to any free port.
    status = collab::start_server(runtime, 0, snapshot_text(options.records));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  // The actual port is read back from the status JSON and is 0 if that field is missing.
  const auto port = collab::body_object(status).value("port", 0);
  std::printf("Serveur de mesure sur le port %d, %d enregistrements dans le snapshot\n", port, options.records);
  const auto p = static_cast<std::uint16_t>(port);

  // The info route is measured without a token; the snapshot route needs the bearer token obtained
  // after it.
  measure("GET /api/wifi/info", p, "GET /api/wifi/info HTTP/1.1\r\nHost: banc\r\n\r\n", options);
  const std::string token = login_token(p);
  if (token.empty()) {
    std::fprintf(stderr, "Connexion de mesure refusée\n");
  } else {
    // The session stays active as long as requests keep arriving (idle limit 5 minutes).
    measure("GET /api/wifi/snapshot", p,
            "GET /api/wifi/snapshot HTTP/1.1\r\nHost: banc\r\nAuthorization: Bearer " + token + "\r\n\r\n", options);
  }
  collab::stop_server(runtime);
  // The wait lasts up to 10 seconds for the loop and its connections to end, and its result is not
  // checked before exiting.
  collab::wait_for_server_threads(runtime, std::chrono::seconds(10));
  return 0;
}
