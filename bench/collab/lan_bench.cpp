// bench/lan: the real program (velkor --bridge-stdio) runs the LAN server; the same load is put
// on it and on nginx serving the same file. Prints, side by side: static file requests per second
// and p99 at 1, 16 and 64 clients with the ratio; the info and snapshot routes; and a soak of 200
// collaborators posting changes (with repeated op_uuid) while the main device pulls, checking
// that each accepted change is pulled exactly once and that the host's memory stays flat.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "collab/json_fields.h"
#include "collab/load_measure.h"

// The current environment is read from environ and passed on to the spawned host.
extern char** environ;

namespace {

namespace collab = velkor::collab;
namespace bench = velkor::collab::bench;
using collab::Json;

// Goals: each verdict is worked out in its goal's direction from the figures the section prints.
constexpr double kStaticRatioGoal = 0.5;  // our req/s over nginx's, at every client count
// Compared with the requests per second of GET /api/wifi/info at 16 clients.
constexpr double kInfoGoalRequestsPerSecond = 3000;
// Worked example: 20 000 KiB at the first quarter and 21 000 KiB at the end give +5 %.
constexpr double kMemoryGrowthGoalPercent = 10;  // end of the soak over its first quarter

// file and nginx_port have no usable default; main refuses to run until both are given.
struct Options {
  std::string host = "build/velkor";
  std::string file;  // request path of the static file, e.g. /assets/index-abc.js
  int nginx_port = 0;
  double seconds = 3.0;
  double soak_seconds = 30.0;
  int collaborators = 200;
  std::string work = "/tmp/velkor-lan-bench";
};

Options parse_options(int argc, char** argv) {
  Options o;
  // Flags are read as name/value pairs; seconds is raised to at least 0.5 and soak_seconds to at
  // least 2.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--host") o.host = value;
    if (name == "--file") o.file = value;
    if (name == "--nginx-port") o.nginx_port = std::atoi(value.c_str());
    if (name == "--seconds") o.seconds = std::max(0.5, std::atof(value.c_str()));
    if (name == "--soak-seconds") o.soak_seconds = std::max(2.0, std::atof(value.c_str()));
    if (name == "--collaborators") o.collaborators = std::max(1, std::atoi(value.c_str()));
    if (name == "--work") o.work = value;
  }
  return o;
}

// The program in bridge mode: one JSON request per line in, one answer per line out.
class HostProcess {
 public:
  // Two pipes: the child reads its stdin from to_child[0] and writes its stdout to from_child[1];
  // the parent's ends are closed in the child so that closing in_ later gives it end of file.
  HostProcess(const std::string& exe, const std::filesystem::path& home) {
    int to_child[2], from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    // LOCALAPPDATA and USERPROFILE point at the work directory, and DISPLAY and WAYLAND_DISPLAY
    // are set empty; inherited entries with those names are skipped so each name appears once.
    const std::string local = "LOCALAPPDATA=" + home.string();
    const std::string profile = "USERPROFILE=" + home.string();
    std::vector<std::string> env_text = {local, profile, "DISPLAY=", "WAYLAND_DISPLAY="};
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (!entry.starts_with("LOCALAPPDATA=") && !entry.starts_with("USERPROFILE=") && !entry.starts_with("DISPLAY=") &&
          !entry.starts_with("WAYLAND_DISPLAY=")) {
        env_text.push_back(entry);
      }
    }
    // posix_spawn takes a null-terminated array of mutable char*; the pointers refer into
    // env_text, which has to outlive the call.
    std::vector<char*> env;
    for (auto& entry : env_text) env.push_back(entry.data());
    env.push_back(nullptr);
    // Copies are made because argv needs non-const char*.
    std::string exe_copy = exe, flag = "--bridge-stdio";
    char* args[] = {exe_copy.data(), flag.data(), nullptr};
    if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, args, env.data()) != 0) {
      throw std::runtime_error("Impossible de lancer " + exe);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    // Buffered streams over the parent's ends; each request is flushed so the child sees a whole
    // line.
    in_ = ::fdopen(to_child[1], "w");
    out_ = ::fdopen(from_child[0], "r");
  }
  // Closing in_ first gives the child end of file on stdin; waitpid then waits for it to exit
  // before its output stream is closed.
  ~HostProcess() {
    if (in_) std::fclose(in_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    if (out_) std::fclose(out_);
  }

  // The command's result, or throws with its error.
  Json call(const std::string& command, const Json& args = Json::object()) {
    // Each call uses a fresh id and sends exactly one line.
    const std::string line = collab::compact_text({{"id", ++id_}, {"commande", command}, {"args", args}}) + "\n";
    std::fwrite(line.data(), 1, line.size(), in_);
    std::fflush(in_);
    std::string answer;
    char buffer[65536];
    // fgets returns at most 65535 characters per call, so a long answer is gathered piece by piece
    // until its newline; if the stream ends first, the partial text is parsed.
    while (std::fgets(buffer, sizeof buffer, out_) != nullptr) {
      answer += buffer;
      if (!answer.empty() && answer.back() == '\n') break;
    }
    const Json reply = collab::body_object(answer);
    // A refusal throws with the whole answer text, which main prints.
    if (reply.value("ok", false) != true) throw std::runtime_error(command + " : " + answer);
    return reply["resultat"];
  }

  // Resident memory of the program in KiB (VmRSS).
  long resident_kib() const {
    // The VmRSS line reads like "VmRSS:   12345 kB"; atol skips the spaces and stops before kB. A
    // missing file or line gives 0.
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
    }
    return 0;
  }

 private:
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  int id_ = 0;
};

// 500 fixed order records and an empty stock table, which the soak writes into; there is one
// account per collaborator (collab0, collab1, ...), which main and print_soak log in as.
std::string snapshot_text(int collaborators) {
  Json rows = Json::array();
  for (int i = 0; i < 500; ++i) {
    rows.push_back({{"id", "rec-" + std::to_string(i)},
                    {"numero_commande", "COM-2026-" + std::to_string(1000 + i)},
                    {"client", "Client numéro " + std::to_string(i)},
                    {"montant", 150000 + i},
                    {"version_enregistrement", 1}});
  }
  Json accounts = Json::array();
  for (int c = 0; c < collaborators; ++c) {
    accounts.push_back({{"id", "c" + std::to_string(c)},
                        {"identifiant", "collab" + std::to_string(c)},
                        {"role", "gestionnaire"},
                        {"actif", true},
                        {"pin_hash_hex", "pin"},
                        {"sel_hex", "00"}});
  }
  return collab::compact_text({
      {"app_nom", "VELKOR Ferlando Pro"},
      {"identifiant_paquet", "com.velkor.ferlando"},
      {"structure", {{"nomOrganisme", "Atelier de mesure"}}},
      {"comptes", accounts},
      {"tables", {{"commandes_ferronnerie", rows}, {"stock_ferronnerie", Json::array()}}},
  });
}

// HTTP/1.0 without Host: both servers answer it, and the program's only answers the names it is
// reached by when a Host is given.
std::string http_get(const std::string& path, const std::string& token = {}) {
  std::string request = "GET " + path + " HTTP/1.0\r\nConnection: close\r\n";
  if (!token.empty()) request += "Authorization: Bearer " + token + "\r\n";
  return request + "\r\n";
}

// Content-Length is the body's byte count.
std::string http_post(const std::string& path, const std::string& body, const std::string& token = {}) {
  std::string request = "POST " + path + " HTTP/1.0\r\nConnection: close\r\nContent-Type: application/json\r\n";
  if (!token.empty()) request += "Authorization: Bearer " + token + "\r\n";
  return request + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

int status_of(const std::string& response) {
  // Only "HTTP/1.1 " responses are parsed, and atoi reads the code at offset 9, e.g. "HTTP/1.1 503
  // ..." gives 503; anything else, including an empty response, gives 0, which the soak counts as
  // unexpected.
  return response.size() > 12 && response.starts_with("HTTP/1.1 ") ? std::atoi(response.c_str() + 9) : 0;
}

Json body_of(const std::string& response) {
  const auto split = response.find("\r\n\r\n");
  return split == std::string::npos ? Json::object() : collab::body_object(response.substr(split + 4));
}

void print_static(const Options& o, std::uint16_t port) {
  std::printf("\nFichier statique %s, une requête par connexion (%.0f s par mesure)\n", o.file.c_str(), o.seconds);
  std::printf("%8s | %12s %9s | %12s %9s | %s\n", "clients", "nginx req/s", "p99 ms", "VELKOR req/s", "p99 ms",
              "rapport req/s");
  const std::string request = http_get(o.file);
  // -1 marks "no ratio yet", so the first ratio is taken as it is.
  double lowest_ratio = -1;
  for (const int clients : {1, 16, 64}) {
    // nginx and this program are measured one after the other with the same request and client
    // count.
    const auto reference = bench::measure(static_cast<std::uint16_t>(o.nginx_port), request, clients, o.seconds);
    const auto ours = bench::measure(port, request, clients, o.seconds);
    // A ratio of 0 is used when nginx answered nothing, which fails the goal.
    const double ratio =
        reference.requests_per_second > 0 ? ours.requests_per_second / reference.requests_per_second : 0;
    // Worked example: ratios 0.8, 0.6 and 0.7 leave 0.6.
    lowest_ratio = lowest_ratio < 0 ? ratio : std::min(lowest_ratio, ratio);
    std::string failures;
    if (reference.failures + ours.failures > 0) {
      failures =
          "  (échecs : nginx " + std::to_string(reference.failures) + ", VELKOR " + std::to_string(ours.failures) + ")";
    }
    std::printf("%8d | %12.0f %9.2f | %12.0f %9.2f | %.2f%s\n", clients, reference.requests_per_second,
                reference.p99_ms, ours.requests_per_second, ours.p99_ms, ratio, failures.c_str());
    std::fflush(stdout);
  }
  std::printf("rapport le plus faible %.2f (objectif ≥ %.1f : %s)\n", lowest_ratio, kStaticRatioGoal,
              bench::verdict(lowest_ratio >= kStaticRatioGoal));
}

void print_routes(const Options& o, std::uint16_t port, const std::string& token) {
  std::printf("\nRoutes de l'API, 16 clients, une requête par connexion\n");
  double info_requests_per_second = 0;
  // The info route is asked without a token and the snapshot route with one; only info has a goal.
  for (const auto& [label, request] : {std::pair{"GET /api/wifi/info", http_get("/api/wifi/info")},
                                       std::pair{"GET /api/wifi/snapshot", http_get("/api/wifi/snapshot", token)}}) {
    const auto m = bench::measure(port, request, 16, o.seconds);
    if (std::string(label) == "GET /api/wifi/info") info_requests_per_second = m.requests_per_second;
    std::printf("%-24s %8.0f req/s  p50 %7.2f ms  p99 %7.2f ms  (%ld échecs)\n", label, m.requests_per_second, m.p50_ms,
                m.p99_ms, m.failures);
    std::fflush(stdout);
  }
  std::printf("info %.0f req/s (objectif ≥ %.0f req/s : %s)\n", info_requests_per_second, kInfoGoalRequestsPerSecond,
              bench::verdict(info_requests_per_second >= kInfoGoalRequestsPerSecond));
}

// Each collaborator edits its own three records in turn; every accepted change is sent again at
// once (its answer lost on the way), which must be acknowledged, not applied.
void print_soak(const Options& o, std::uint16_t port, HostProcess& host) {
  std::printf("\nEndurance : %d collaborateurs pendant %.0f s, tirage par l'appareil principal chaque seconde\n",
              o.collaborators, o.soak_seconds);
  std::vector<std::string> tokens(static_cast<std::size_t>(o.collaborators));
  // Logins run one by one before any thread starts, each from that collaborator's own address, and
  // the first refusal throws, so the soak never runs with a missing session.
  for (int c = 0; c < o.collaborators; ++c) {
    const std::string body =
        collab::compact_text({{"identifiant", "collab" + std::to_string(c)}, {"pin_hash_hex", "pin"}});
    tokens[static_cast<std::size_t>(c)] = collab::text_field(
        body_of(bench::round_trip(port, http_post("/api/wifi/login", body), bench::client_address(c))), "token");
    if (tokens[static_cast<std::size_t>(c)].empty())
      throw std::runtime_error("connexion refusée pour collab" + std::to_string(c));
  }

  std::mutex mutex;
  std::set<std::string> accepted;
  // acknowledged counts replays answered as already applied, busy counts 503 and 429 answers, and
  // other counts everything else.
  std::atomic<long> acknowledged{0}, busy{0}, other{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int c = 0; c < o.collaborators; ++c) {
    threads.emplace_back([&, c] {
      const std::string from = bench::client_address(c);
      const std::string& token = tokens[static_cast<std::size_t>(c)];
      // i makes each op_uuid unique per collaborator, while i % 3 cycles the record id over that
      // collaborator's three records.
      for (long i = 0; !stop.load(); ++i) {
        const std::string op = "soak-" + std::to_string(c) + "-" + std::to_string(i);
        const Json record = {{"id", "soak-" + std::to_string(c) + "-" + std::to_string(i % 3)}, {"note", op}};
        const std::string body = collab::compact_text(
            {{"type", "upsert"}, {"table", "stock_ferronnerie"}, {"op_uuid", op}, {"record", record}});
        const std::string response = bench::round_trip(port, http_post("/api/wifi/mutate", body, token), from);
        const int status = status_of(response);
        if (status == 200) {
          const Json answer = body_of(response);
          // A first send answered as idempotent is not recorded as accepted.
          if (answer.value("idempotent", false)) {
            ++other;  // a new op_uuid must never be taken for a replay
            continue;
          }
          std::lock_guard lock(mutex);
          accepted.insert(op);
        } else if (status == 503 || status == 429) {
          ++busy;  // queue or threads full: the phone keeps the change and sends it again later
          // Decrementing i before continue makes the loop's ++i repeat the same op_uuid on the
          // next try.
          --i;
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          continue;
        } else {
          ++other;
          continue;
        }
        // The answer was lost on the way (as on a weak Wi-Fi): the phone sends the same change again.
        const std::string replay = bench::round_trip(port, http_post("/api/wifi/mutate", body, token), from);
        if (status_of(replay) == 200 && body_of(replay).value("idempotent", false)) {
          ++acknowledged;
        } else if (status_of(replay) == 503 || status_of(replay) == 429) {
          ++busy;
        } else {
          ++other;
        }
      }
    });
  }

  // Counts how many times each op_uuid came back, over all pulls.
  std::map<std::string, int> pulled;
  const auto pull = [&] {
    const Json text = host.call("tirer_mutations_wifi");
    // The command's result is JSON text inside a string.
    const Json result = collab::body_object(text.get<std::string>());
    for (const auto& mutation : result["mutations"]) ++pulled[collab::text_field(mutation, "op_uuid")];
  };
  const auto started = std::chrono::steady_clock::now();
  long memory_early = 0;
  long memory_peak = 0;
  // Pulls and samples memory once a second; memory_early is the first sample taken after a quarter
  // of the soak has passed.
  while (std::chrono::steady_clock::now() - started < std::chrono::duration<double>(o.soak_seconds)) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    pull();
    const long memory = host.resident_kib();
    memory_peak = std::max(memory_peak, memory);
    if (memory_early == 0 &&
        std::chrono::steady_clock::now() - started > std::chrono::duration<double>(o.soak_seconds / 4)) {
      memory_early = memory;
    }
  }
  // Threads are stopped and joined before a last pull, so changes accepted in the final second are
  // counted too.
  stop.store(true);
  for (auto& thread : threads) thread.join();
  pull();
  const long memory_end = host.resident_kib();

  // lost is accepted but never pulled, duplicated is pulled more than once, and unknown is pulled
  // without having been recorded as accepted.
  long lost = 0, duplicated = 0, unknown = 0;
  for (const auto& op : accepted) {
    const auto it = pulled.find(op);
    if (it == pulled.end()) {
      ++lost;
    } else if (it->second > 1) {
      ++duplicated;
    }
  }
  for (const auto& [op, count] : pulled) {
    if (!accepted.contains(op)) ++unknown;
  }
  std::printf("mutations acceptées %zu, tirées %zu, perdues %ld, en double %ld, tirées sans acceptation %ld\n",
              accepted.size(), pulled.size(), lost, duplicated, unknown);
  std::printf(
      "renvois reconnus comme déjà appliqués %ld, refus temporaires (file ou connexions pleines) %ld, "
      "réponses inattendues %ld\n",
      acknowledged.load(), busy.load(), other.load());
  // If no early sample was taken, growth is shown as 0 and the memory verdict below fails.
  const double growth_percent =
      memory_early > 0 ? 100.0 * static_cast<double>(memory_end - memory_early) / static_cast<double>(memory_early)
                       : 0.0;
  std::printf(
      "mémoire de l'hôte : %.1f Mo au premier quart, %.1f Mo au plus haut, %.1f Mo à la fin (écart fin − quart %+.1f "
      "%%)\n",
      memory_early / 1024.0, memory_peak / 1024.0, memory_end / 1024.0, growth_percent);
  std::printf("mutations perdues ou en double %ld (objectif = 0 : %s)\n", lost + duplicated,
              bench::verdict(lost == 0 && duplicated == 0));
  std::printf("écart de mémoire %+.1f %% (objectif ≤ %.0f %% : %s)\n", growth_percent, kMemoryGrowthGoalPercent,
              bench::verdict(memory_early > 0 && growth_percent <= kMemoryGrowthGoalPercent));
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse_options(argc, argv);
  // Without a file path or an nginx port, it prints usage and exits with 2.
  if (o.file.empty() || o.nginx_port == 0) {
    std::fprintf(stderr,
                 "usage : velkor_lan_bench --file /assets/x.js --nginx-port PORT [--host build/velkor] "
                 "[--seconds S] [--soak-seconds S] [--collaborators N]\n");
    return 2;
  }
  try {
    // The work directory is wiped and recreated so the host starts with no state; it is removed
    // again only on success.
    std::filesystem::remove_all(o.work);
    std::filesystem::create_directories(o.work);
    HostProcess host(o.host, o.work);
    // The server starts on a free port with the generated snapshot; the result is JSON text
    // carrying the port.
    const Json status = collab::body_object(
        host.call("demarrer_serveur_wifi", {{"port", 0}, {"snapshotJson", snapshot_text(o.collaborators)}})
            .get<std::string>());
    const auto port = static_cast<std::uint16_t>(status.value("port", 0));
    std::printf("VELKOR (%s) sur le port %u, nginx sur le port %d ; %d cœurs\n", o.host.c_str(), port, o.nginx_port,
                static_cast<int>(std::thread::hardware_concurrency()));

    print_static(o, port);
    // collab0's session is used for the snapshot route.
    const std::string body = collab::compact_text({{"identifiant", "collab0"}, {"pin_hash_hex", "pin"}});
    const std::string token =
        collab::text_field(body_of(bench::round_trip(port, http_post("/api/wifi/login", body))), "token");
    print_routes(o, port, token);
    print_soak(o, port, host);
    // The server is stopped while the host still runs, before its destructor closes its stdin.
    host.call("arreter_serveur_wifi");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Mesure interrompue : %s\n", error.what());
    return 1;
  }
  std::filesystem::remove_all(o.work);
  return 0;
}
