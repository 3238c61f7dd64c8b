// GET /api/wifi/snapshot: the data for a session. Without parameters, the whole snapshot (older
// pages, login, a phone told to start again). With `depuis` (the revision the phone holds) and
// `instance` (the host's life it holds it from): "inchange" when nothing moved, else only what
// changed since, or the whole snapshot when the host can no longer tell what that is.
#include <charconv>
#include <optional>

#include "collab/accounts.h"
#include "collab/api_answers.h"
#include "collab/collab_service.h"
#include "collab/held_tables.h"
#include "collab/json_fields.h"
#include "collab/sessions.h"
#include "collab/url_decoding.h"

namespace velkor::collab {
namespace {

// `depuis` as a revision: decimal digits only, within the numbers the page reads exactly.
std::optional<std::uint64_t> revision_parameter(const std::string& text) {
  if (text.empty() || text.size() > 16) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > kMaxSafeInteger) return std::nullopt;
  return value;
}

enum class Answer { whole, unchanged, delta };

Answer answer_kind(const CollabState& state, const HttpRequest& request, std::uint64_t& since) {
  const std::string instance = query_parameter(request.query, "instance");
  const auto asked = revision_parameter(query_parameter(request.query, "depuis"));
  if (!asked || instance.empty() || instance != state.ledger.instance) return Answer::whole;
  since = *asked;
  if (since > state.revision) return Answer::whole;
  if (since == state.revision) return Answer::unchanged;
  if (since < state.ledger.oldest_delta_revision) return Answer::whole;
  return Answer::delta;
}

bool account_changed_since(const CollabState& state, const Json& account, std::uint64_t since) {
  const auto it = state.ledger.account_changed_at.find(text_field(account, "id"));
  return it != state.ledger.account_changed_at.end() && it->second > since;
}

HttpAnswer whole_snapshot(CollabState& state, const Json& account) {
  if (state.snapshot_cache.revision != state.revision || state.snapshot_cache.text.empty()) {
    state.snapshot_cache.text = "\"structure\":" + compact_text(state.structure) +
                                ",\"tables\":" + compact_text(state.tables) +
                                ",\"tombstones\":" + compact_text(state.tombstones);
    state.snapshot_cache.revision = state.revision;
  }
  // Keys in byte order: compte, instance, ok, revision, structure, tables, tombstones.
  std::string body = "{\"compte\":" + compact_text(without_secrets(account)) +
                     ",\"instance\":" + compact_text(state.ledger.instance) +
                     ",\"ok\":true,\"revision\":" + std::to_string(state.revision) + ",";
  body += state.snapshot_cache.text;
  body += '}';
  return {200, kJsonMediaType, std::move(body)};
}

HttpAnswer delta(const CollabState& state, const Json& account, std::uint64_t since) {
  Json tables = Json::object();
  for (auto& [name, records] : records_changed_since(state, since)) tables[name] = std::move(records);
  Json answer = {
      {"ok", true},
      {"delta", true},
      {"depuis", since},
      {"revision", state.revision},
      {"instance", state.ledger.instance},
      {"tables", std::move(tables)},
      {"suppressions", removals_since(state, since)},
  };
  if (account_changed_since(state, account, since)) answer["compte"] = without_secrets(account);
  if (state.ledger.structure_changed_at > since) answer["structure"] = state.structure;
  if (state.ledger.tombstones_changed_at > since) answer["tombstones"] = state.tombstones;
  return json_answer(200, answer);
}

}  // namespace

HttpAnswer answer_snapshot(CollabState& state, const HttpRequest& request) {
  const SessionCheck check = check_session(state, request.bearer_token);
  if (check.code != 200) return refusal(check.code, check.error);
  const Json& account = *check.account;
  std::uint64_t since = 0;
  switch (answer_kind(state, request, since)) {
    case Answer::unchanged: {
      Json answer = {{"ok", true}, {"inchange", true}, {"revision", state.revision}};
      if (account_changed_since(state, account, since)) answer["compte"] = without_secrets(account);
      return json_answer(200, answer);
    }
    case Answer::delta: return delta(state, account, since);
    case Answer::whole: break;
  }
  return whole_snapshot(state, account);
}

}  // namespace velkor::collab
