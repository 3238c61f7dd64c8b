/*
 * Generates loopback HTTP load for the benchmarks. round_trip sends one request on a fresh
 * connection, optionally from a chosen source address, and reads until the server closes or a read
 * fails. measure runs one thread per client, each repeating round_trip for a fixed time, and turns
 * the 200 responses into a rate and percentiles. measure_snapshot and measure_login give the
 * benchmarks a snapshot with a single account and a session token for that account.
 */
#include "collab/load_measure.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "collab/json_fields.h"
#include "collab/socket_layer.h"

namespace velkor::collab::bench {

using SteadyClock = std::chrono::steady_clock;

std::string client_address(int index) {
  return "127.0." + std::to_string(1 + index / 250) + "." + std::to_string(1 + index % 250);
}

std::string round_trip(std::uint16_t port, const std::string& request, const std::string& from) {
  std::string error;
  net::Socket socket = net::connect_loopback(port, error, from.empty() ? nullptr : from.c_str());
  // A failed connect returns an empty string, which callers read as no answer.
  if (!socket.valid()) return {};
  // The 30-second timeouts bound a stalled read.
  net::set_io_timeouts(socket, std::chrono::seconds(30));
  net::send_all(socket, request);
  std::string response;
  char buffer[65536];
  // It reads until the server closes or a read fails, so requests have to make the server close
  // the connection (Connection: close or HTTP/1.0).
  while (true) {
    const long got = net::receive_some(socket, buffer, sizeof buffer);
    if (got <= 0) break;
    response.append(buffer, static_cast<std::size_t>(got));
  }
  return response;
}

Measure measure(std::uint16_t port, const std::string& request, int clients, double seconds) {
  std::atomic<bool> stop{false};
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
  std::atomic<long> failures{0};
  std::vector<std::thread> threads;
  const auto started = SteadyClock::now();
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      const std::string from = client_address(c);
      auto& mine = latencies[static_cast<std::size_t>(c)];
      while (!stop.load()) {
        const auto before = SteadyClock::now();
        const std::string response = round_trip(port, request, from);
        const auto after = SteadyClock::now();
        // Only responses that start with "HTTP/1.1 200" are timed; anything else counts as a
        // failure.
        if (response.rfind("HTTP/1.1 200", 0) != 0) {
          ++failures;
          continue;
        }
        mine.push_back(std::chrono::duration<double, std::milli>(after - before).count());
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop.store(true);
  for (auto& thread : threads) thread.join();
  // The elapsed time includes joining the threads, so the rate is over slightly more than
  // `seconds`.
  const double elapsed = std::chrono::duration<double>(SteadyClock::now() - started).count();

  std::vector<double> all;
  for (const auto& list : latencies) all.insert(all.end(), list.begin(), list.end());
  std::sort(all.begin(), all.end());
  const auto percentile = [&](double p) {
    if (all.empty()) return 0.0;
    // The index p × n is capped at the last element, e.g. 1000 latencies with p 0.99 give index
    // 990.
    return all[std::min(all.size() - 1, static_cast<std::size_t>(p * static_cast<double>(all.size())))];
  };
  return {static_cast<double>(all.size()) / elapsed, percentile(0.50), percentile(0.99), all.size(), failures.load()};
}

Json measure_snapshot(Json tables) {
  return {{"app_nom", "VELKOR Ferlando Pro"},
          {"identifiant_paquet", "com.velkor.ferlando"},
          {"structure", {{"nomOrganisme", "Atelier de mesure"}}},
          {"comptes",
           {{{"id", "a1"},
             {"identifiant", "mesure"},
             {"role", "gestionnaire"},
             {"actif", true},
             {"pin_hash_hex", "pin"},
             {"sel_hex", "00"}}}},
          {"invitations", Json::array()},
          {"tables", std::move(tables)},
          {"tombstones", Json::array()}};
}

std::string measure_login(std::uint16_t port) {
  // Logs in as the single account that measure_snapshot creates.
  const std::string body = R"({"identifiant":"mesure","pin_hash_hex":"pin","device_label":"banc"})";
  const std::string response =
      round_trip(port, "POST /api/wifi/login HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\n\r\n" + body);
  const auto start = response.find("\r\n\r\n");
  // A response without a header end, including an empty one, gives an empty token.
  if (start == std::string::npos) return {};
  return text_field(body_object(response.substr(start + 4)), "token");
}

}  // namespace velkor::collab::bench
