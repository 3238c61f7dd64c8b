#pragma once
// Load generation for the benchmarks: clients that each open one connection per request, every
// client from its own loopback address (127.0.1.1, 127.0.1.2, ...) as separate devices would.
#include <cstdint>
#include <string>

#include "collab/collab_state.h"

namespace velkor::collab::bench {

struct Measure {
  double requests_per_second = 0;
  double p50_ms = 0;
  double p99_ms = 0;
  std::size_t answers = 0;  // 200 answers
  long failures = 0;        // anything else, or no answer
};

// The loopback address of client `index` (0-based).
std::string client_address(int index);

// One request on a fresh connection from `from` (or the default address); the whole response,
// empty when the connection failed.
std::string round_trip(std::uint16_t port, const std::string& request, const std::string& from = {});

// `clients` clients repeating `request` against 127.0.0.1:port for `seconds`.
Measure measure(std::uint16_t port, const std::string& request, int clients, double seconds);

// The snapshot a benchmark serves: the program's envelope around `tables`, with one manager
// account that `measure_login` opens a session for.
Json measure_snapshot(Json tables);

// A session token for that account from the server on 127.0.0.1:port, empty when refused.
std::string measure_login(std::uint16_t port);

// The verdict that ends a benchmark line with a goal, worded as in every benchmark.
inline const char* verdict(bool met) { return met ? "objectif atteint" : "objectif non atteint"; }

}  // namespace velkor::collab::bench
