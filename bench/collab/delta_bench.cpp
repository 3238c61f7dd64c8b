// Figures of sending only what changed (bench/collab/run), old path beside new in the same run:
//  1. the host's share of one sharing cycle at 5 000 records per module: the bridge request of a
//     change push of 50 records (pousser_changements_wifi) against the full push of the same data
//     (maj_snapshot_wifi), from the request text to the reply text, as the web view's bridge runs it;
//  2. the bytes on the wire (status line, headers, body) of a phone's poll with nothing new against
//     today's whole snapshot, and of a poll after 50 changes.
// Prints figures and goals only (no assertion).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "collab/http_server.h"
#include "collab/json_fields.h"
#include "collab/load_measure.h"
#include "commands/dispatcher.h"

namespace collab = velkor::collab;
using collab::Json;

namespace {

// Goals are only printed against figures: the change push's median is compared with kPushGoalMs,
// and the whole response of the unchanged poll with kPollGoalBytes.
constexpr double kPushGoalMs = 20.0;
constexpr std::size_t kPollGoalBytes = 300;
// The change loops pick a table with k % 5, so this array has to keep five entries for every
// module to get changes.
const char* const kTables[] = {"commandes_ferronnerie", "catalogue_ferronnerie", "stock_ferronnerie",
                               "contacts_ferronnerie", "caisse_ferronnerie"};

// Defaults give 5 000 records per table, 50 changed records per round and 15 timed rounds.
struct Options {
  int records = 5000;  // per module
  int changed = 50;
  int rounds = 15;
};

Options parse_options(int argc, char** argv) {
  Options o;
  // Flags are read as name/value pairs, and a trailing flag without a value is ignored; a
  // non-numeric value gives atoi 0, which max raises to 1.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--records") o.records = std::max(1, std::atoi(argv[i + 1]));
    if (name == "--changed") o.changed = std::max(1, std::atoi(argv[i + 1]));
    if (name == "--rounds") o.rounds = std::max(1, std::atoi(argv[i + 1]));
  }
  return o;
}

// A record of the size the workshop's modules have (about 600 bytes as JSON).
Json record(const std::string& table, int i, int edit) {
  // i fixes the record's identity (id, numero, telephone); edit changes op_uuid,
  // version_enregistrement (1 + edit) and the day digit of modifie_le, which edit % 9 keeps in
  // 1..9, e.g. edit 12 gives day 4.
  const std::string n = std::to_string(i);
  return {
      {"id", table + "-" + n + "-0000-4000-8000-000000000000"},
      {"op_uuid", "op-" + n + "-" + std::to_string(edit) + "-4000-8000-000000000000"},
      {"version_enregistrement", 1 + edit},
      {"cree_le", "2026-03-01T08:00:00.000Z"},
      {"modifie_le", "2026-03-0" + std::to_string(1 + edit % 9) + "T09:30:00.000Z"},
      {"est_exemple", false},
      {"est_formation", false},
      {"numero", "COM-2026-" + n},
      {"client", "Client numéro " + n + " de Brazzaville"},
      {"telephone", "+242 06 " + std::to_string(100000 + i)},
      {"designation", "Portail coulissant deux vantaux, tube carré 40x40, tôle 15/10"},
      {"quantite", 1 + i % 4},
      {"montant", 150000 + i * 7},
      {"acompte", 50000},
      {"statut", i % 3 == 0 ? "En cours" : "Devis"},
      {"date_livraison", "15/04/2026"},
      {"observations", "Peinture antirouille puis laque noire, pose comprise. Modification " + std::to_string(edit)}};
}

// Fills every table with records 0..records-1 at edit 0, so two calls build the same content.
Json snapshot(const Options& o) {
  Json tables = Json::object();
  for (const char* table : kTables) {
    Json rows = Json::array();
    for (int i = 0; i < o.records; ++i) rows.push_back(record(table, i, 0));
    tables[table] = std::move(rows);
  }
  return collab::bench::measure_snapshot(std::move(tables));
}

// The bridge request as the page posts it, and the milliseconds from its text to the reply text.
double bridge_ms(const velkor::commands::Dispatcher& dispatcher, const std::string& command, const Json& args,
                 Json* result = nullptr) {
  // The request text is built before the clock starts; the timed part is parsing, dispatch and
  // turning the reply into text, as the bridge does.
  const std::string line = collab::compact_text({{"id", 1}, {"commande", command}, {"args", args}});
  const auto start = std::chrono::steady_clock::now();
  const Json request = Json::parse(line);
  const Json reply = dispatcher.call_request(request);
  const std::string text = velkor::commands::reply_text(reply);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // A refused command stops the whole benchmark and shows the first 300 characters of the reply,
  // so no figure is printed from a failed call.
  if (reply.value("ok", false) != true) {
    std::fprintf(stderr, "%s refusé : %s\n", command.c_str(), text.substr(0, 300).c_str());
    std::exit(1);
  }
  // The result comes back as JSON text under "resultat" and is parsed only when the caller asks
  // for it.
  if (result != nullptr) *result = collab::body_object(reply["resultat"].get<std::string>());
  return ms;
}

// Taking the vector by value keeps the caller's order; with an even count the upper middle value
// is returned, e.g. 4 values give index 2. Both callers pass at least one value, since rounds is
// at least 1.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Connection: close makes the server end the response by closing, which is where round_trip stops
// reading.
std::string http_get(const std::string& target, const std::string& token, bool gzip) {
  std::string request = "GET " + target + " HTTP/1.1\r\nConnection: close\r\nAuthorization: Bearer " + token + "\r\n";
  if (gzip) request += "Accept-Encoding: gzip, deflate\r\n";  // what Chromium sends over plain HTTP
  return request + "\r\n";
}

// The body starts after the blank line that ends the headers; an empty or headerless response
// gives an empty object, so later value() calls fall back to their defaults.
Json body_of(const std::string& response) {
  const auto split = response.find("\r\n\r\n");
  return split == std::string::npos ? Json::object() : collab::body_object(response.substr(split + 4));
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse_options(argc, argv);
  collab::WifiRuntime runtime;  // no state file: the benchmark leaves nothing behind
  // The dispatcher works on the same runtime that the server is started on later, so both paths
  // see the same host.
  const velkor::commands::Dispatcher dispatcher(runtime);

  // This text serves as the first push and as the size shown in megabytes (bytes / 1e6).
  const std::string full = collab::compact_text(snapshot(o));
  std::printf("Envois de l'appareil principal : %d enregistrements par module (5 modules), instantané de %.1f Mo\n",
              o.records, static_cast<double>(full.size()) / 1e6);
  Json pushed;
  // The first full push; its result gives the instance that every change push has to carry.
  bridge_ms(dispatcher, "maj_snapshot_wifi", {{"snapshotJson", full}}, &pushed);
  const std::string instance = collab::text_field(pushed, "instance");

  std::vector<double> full_ms, change_ms;
  for (int round = 1; round <= o.rounds; ++round) {
    // 50 records written since the last push, spread over the modules.
    Json tables = Json::object();
    // Worked example: in round 1, k 0 gives i = 997 and k 1 gives i = 1128 in the next table; the
    // modulo keeps i within 0..records-1.
    for (int k = 0; k < o.changed; ++k) {
      const char* table = kTables[k % 5];
      const int i = (round * 997 + k * 131) % o.records;
      // A table appears only once it has a change, so with fewer than five changes some tables are
      // absent.
      if (!tables.contains(table)) tables[table] = Json::array();
      tables[table].push_back(record(table, i, round));
    }
    const Json changes = {{"instance", instance}, {"tables", tables}, {"suppressions", Json::array()}};
    change_ms.push_back(
        bridge_ms(dispatcher, "pousser_changements_wifi", {{"changementsJson", collab::compact_text(changes)}}));
  }
  // A second build gives the same data, so each full push resends what the host already holds; at
  // most five of them are timed.
  const std::string same_data = collab::compact_text(snapshot(o));
  for (int round = 0; round < std::min(o.rounds, 5); ++round) {
    full_ms.push_back(bridge_ms(dispatcher, "maj_snapshot_wifi", {{"snapshotJson", same_data}}));
  }
  const double change_median = median(change_ms);
  std::printf(
      "  envoi des changements (%d enregistrements, pousser_changements_wifi) : médiane %.2f ms, pire %.2f ms"
      " (objectif ≤ %.0f ms : %s)\n",
      o.changed, change_median, *std::max_element(change_ms.begin(), change_ms.end()), kPushGoalMs,
      collab::bench::verdict(change_median <= kPushGoalMs));
  std::printf("  envoi complet des mêmes données (maj_snapshot_wifi, ancien chemin) : médiane %.1f ms\n",
              median(full_ms));

  // A phone's polls, over the real server.
  const Json status = collab::body_object(collab::start_server(runtime, 0, ""));
  const auto port = static_cast<std::uint16_t>(status.value("port", 0));
  const std::string token = collab::bench::measure_login(port);
  // An empty token means the login was refused or no answer arrived.
  if (token.empty()) {
    std::fprintf(stderr, "Connexion de mesure refusée\n");
    return 1;
  }
  // The whole snapshot is fetched twice, plain and with gzip accepted, to show what every poll
  // cost on the old path.
  const std::string whole_plain = collab::bench::round_trip(port, http_get("/api/wifi/snapshot", token, false));
  const std::string whole_gzip = collab::bench::round_trip(port, http_get("/api/wifi/snapshot", token, true));
  const Json whole = body_of(whole_plain);
  // The poll asks only for changes since the revision and instance that the whole snapshot
  // reported; a missing revision gives 0.
  const std::string since = "/api/wifi/snapshot?depuis=" + std::to_string(whole.value("revision", 0)) +
                            "&instance=" + collab::text_field(whole, "instance");
  const std::string unchanged = collab::bench::round_trip(port, http_get(since, token, true));

  Json tables = Json::object();
  // Records 0..changed-1 with edit 99, pushed between the two polls that use the same since-URL.
  for (int k = 0; k < o.changed; ++k) {
    const char* table = kTables[k % 5];
    if (!tables.contains(table)) tables[table] = Json::array();
    tables[table].push_back(record(table, k, 99));
  }
  bridge_ms(dispatcher, "pousser_changements_wifi",
            {{"changementsJson",
              collab::compact_text({{"instance", collab::text_field(status, "instance")}, {"tables", tables}})}});
  // The same URL as the unchanged poll, now after the push, so the size is that of a delta.
  const std::string delta = collab::bench::round_trip(port, http_get(since, token, true));
  collab::stop_server(runtime);
  // Waiting for the server's threads is bounded to ten seconds.
  collab::wait_for_server_threads(runtime, std::chrono::seconds(10));

  std::printf("Relevés d'un téléphone (octets sur le fil : ligne d'état, en-têtes et corps)\n");
  std::printf("  relevé sans nouveauté : %zu octets (objectif ≤ %zu octets : %s) — %s\n", unchanged.size(),
              kPollGoalBytes, collab::bench::verdict(!unchanged.empty() && unchanged.size() <= kPollGoalBytes),
              body_of(unchanged).value("inchange", false) ? "réponse « inchange »" : "réponse inattendue");
  std::printf(
      "  instantané complet d'aujourd'hui à chaque relevé (ancien chemin) : %zu octets ; compressé gzip : %zu octets\n",
      whole_plain.size(), whole_gzip.size());
  std::printf("  relevé après %d changements (delta compressé gzip) : %zu octets\n", o.changed, delta.size());
  return 0;
}
