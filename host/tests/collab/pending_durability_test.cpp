// Accepted changes survive a crash of the host: the state file holds each one together with its
// operation identifier, and the main device's pull keeps them until it acknowledges them.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "collab/answer_writer.h"
#include "collab/connection.h"
#include "collab/host_commands.h"
#include "common/command_error.h"
#include "service_fixture.h"

namespace velkor::collab {
namespace {

using testing_support::ServiceTest;

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> op_uuids_of(const Json& mutations) {
  std::vector<std::string> ops;
  for (const auto& m : mutations) ops.push_back(text_field(m, "op_uuid"));
  return ops;
}

bool contains(const Json& texts, const std::string& value) {
  return std::any_of(texts.begin(), texts.end(), [&](const Json& t) { return t == value; });
}

class PendingDurability : public ServiceTest {
 protected:
  // A new process: the start snapshot is applied, then the state file is read (as the server start does).
  CollabState restart() const {
    CollabState restarted;
    restarted.now_ms = state.now_ms;
    restarted.state_file_for = state.state_file_for;
    apply_snapshot(restarted, testing_support::team_snapshot(now));
    load_state_file(restarted);
    return restarted;
  }

  std::string token;
  void SetUp() override {
    ServiceTest::SetUp();
    token = login("gestion", "p1", "m1");
  }
};

TEST_F(PendingDurability, AcceptedChangeIsOnDiskWithItsOperationAndOfferedAfterRestart) {
  ASSERT_EQ(upsert(token, {{"id", "r1"}, {"client", "Nkounkou"}}, "op-a", {{"base_version", 5}}).code, 200);
  ASSERT_EQ(call(ApiRoute::mutate,
                 {{"type", "delete"}, {"table", "stock_ferronnerie"}, {"op_uuid", "op-b"}, {"id", "s1"}}, token)
                .code,
            200);

  const Json file = read_state_file();
  EXPECT_EQ(file["applied_op_uuids"], Json::array({"op-a", "op-b"}));
  EXPECT_EQ(op_uuids_of(file["pending_mutations"]), (std::vector<std::string>{"op-a", "op-b"}));

  CollabState restarted = restart();
  // The restored change is laid over the start snapshot: collaborators keep seeing it.
  EXPECT_EQ(restarted.tables["commandes_ferronnerie"][0]["client"], "Nkounkou");
  EXPECT_EQ(restarted.tables["commandes_ferronnerie"][0]["version_enregistrement"], 6);
  EXPECT_GT(restarted.pending_bytes, 0u);

  // Offered again at every pull until acknowledged, then never again, even after another restart.
  const Json first = pull_mutations(restarted, PullMode::keep_until_acknowledged);
  EXPECT_EQ(op_uuids_of(first["mutations"]), (std::vector<std::string>{"op-a", "op-b"}));
  EXPECT_EQ(op_uuids_of(pull_mutations(restarted, PullMode::keep_until_acknowledged)["mutations"]),
            (std::vector<std::string>{"op-a", "op-b"}));
  EXPECT_EQ(acknowledge_mutations(restarted, Json::array({"op-a", "inconnu", 7})), 1u);
  save_state_changes(restarted);
  EXPECT_EQ(op_uuids_of(pull_mutations(restarted, PullMode::keep_until_acknowledged)["mutations"]),
            (std::vector<std::string>{"op-b"}));
  EXPECT_EQ(acknowledge_mutations(restarted, Json::array({"op-b"})), 0u);
  EXPECT_EQ(restarted.pending_bytes, 0u);
  save_state_changes(restarted);

  state = restart();
  EXPECT_EQ(pull_mutations(state, PullMode::keep_until_acknowledged)["mutations"], Json::array());
  // The operations stay known: the same request sent again is not applied a second time.
  const HttpAnswer again = upsert(token, {{"id", "r1"}, {"client", "Autre"}}, "op-a");
  EXPECT_EQ(body_of(again)["idempotent"], true);
}

TEST_F(PendingDurability, RemovingPullStillServesCallersThatDoNotAcknowledge) {
  ASSERT_EQ(upsert(token, {{"id", "r2"}}, "op-c").code, 200);
  EXPECT_EQ(op_uuids_of(pull_mutations(state, PullMode::remove)["mutations"]), (std::vector<std::string>{"op-c"}));
  EXPECT_EQ(pull_mutations(state, PullMode::remove)["mutations"], Json::array());
  save_state_changes(state);
  EXPECT_EQ(read_state_file()["pending_mutations"], Json::array());
}

TEST_F(PendingDurability, RestoredChangesJoinThoseInMemoryOncePerOperation) {
  ASSERT_EQ(upsert(token, {{"id", "r3"}}, "op-d").code, 200);
  // A server started again in the same process reads the file: nothing is doubled.
  load_state_file(state);
  EXPECT_EQ(op_uuids_of(state.pending_mutations), (std::vector<std::string>{"op-d"}));

  // Damaged entries of the file are left out.
  Json file = read_state_file();
  file["pending_mutations"].push_back("x");
  file["pending_mutations"].push_back({{"op_uuid", "op-e"}, {"type", "renommer"}, {"table", "commandes_ferronnerie"}});
  file["pending_mutations"].push_back({{"op_uuid", ""}, {"type", "delete"}, {"table", "t"}, {"id", "1"}});
  write_text(state_file(), file.dump());
  EXPECT_EQ(op_uuids_of(restart().pending_mutations), (std::vector<std::string>{"op-d"}));
}

// What each step of a state-file write leaves on disk when the program dies there. Whatever the
// step, the file read at restart holds either the state before the change or the one after it,
// never an operation marked applied without its change (which the phone would then never resend).
TEST_F(PendingDurability, EveryCrashPointLeavesTheChangeEitherKeptOrNotAccepted) {
  ASSERT_EQ(upsert(token, {{"id", "r1"}}, "op-1").code, 200);
  const std::string before = read_text(state_file());
  ASSERT_EQ(upsert(token, {{"id", "r4"}, {"client", "Loubaki"}}, "op-2").code, 200);
  const std::string after_accept = read_text(state_file());
  acknowledge_mutations(state, Json::array({"op-1", "op-2"}));
  save_state_changes(state);
  const std::string after_ack = read_text(state_file());
  const auto temporary = [&](const std::string& tag) {
    return state_file().parent_path() / (std::string("wifi_state.json") + std::string(kTemporarySuffix) + tag);
  };

  struct CrashPoint {
    const char* step;
    const std::string* old_file;  // nullptr: no state file yet
    const std::string* new_file;
    std::size_t temporary_bytes;  // what reached the temporary file; npos: no temporary file
    bool renamed;
    std::vector<std::string> expected_pending;
  };
  constexpr auto kNone = std::string::npos;
  const std::vector<CrashPoint> points = {
      {"accept: before the temporary file", &before, &after_accept, kNone, false, {"op-1"}},
      {"accept: temporary file created, empty", &before, &after_accept, 0, false, {"op-1"}},
      {"accept: temporary file half written", &before, &after_accept, after_accept.size() / 2, false, {"op-1"}},
      {"accept: temporary file complete, not renamed", &before, &after_accept, after_accept.size(), false, {"op-1"}},
      {"accept: renamed", &before, &after_accept, kNone, true, {"op-1", "op-2"}},
      {"first change: no file yet, half written", nullptr, &before, before.size() / 2, false, {}},
      {"ack: temporary file complete, not renamed",
       &after_accept,
       &after_ack,
       after_ack.size(),
       false,
       {"op-1", "op-2"}},
      {"ack: renamed", &after_accept, &after_ack, kNone, true, {}},
  };
  for (const auto& point : points) {
    SCOPED_TRACE(point.step);
    std::filesystem::remove_all(state_file().parent_path());
    std::filesystem::create_directories(state_file().parent_path());
    if (point.renamed) {
      write_text(state_file(), *point.new_file);
    } else if (point.old_file) {
      write_text(state_file(), *point.old_file);
    }
    if (point.temporary_bytes != kNone) write_text(temporary("4242"), point.new_file->substr(0, point.temporary_bytes));

    const CollabState restarted = restart();
    EXPECT_EQ(op_uuids_of(restarted.pending_mutations), point.expected_pending);
    // Applied and waiting agree: every waiting change is known as applied, and a change known as
    // applied is still waiting unless the main device acknowledged it.
    const auto pending = op_uuids_of(restarted.pending_mutations);
    for (const auto& op : pending) EXPECT_TRUE(contains(restarted.applied_op_uuids, op));
    const bool acknowledged = point.renamed && point.new_file == &after_ack;
    if (contains(restarted.applied_op_uuids, "op-2") && !acknowledged) {
      EXPECT_NE(std::find(pending.begin(), pending.end(), "op-2"), pending.end());
    }
    EXPECT_FALSE(std::filesystem::exists(temporary("4242")));  // left-overs are cleared at start
  }
}

TEST_F(PendingDurability, ChangeNotWrittenToDiskIsRefusedForLaterAndAcceptedOnceWritable) {
  WifiRuntime runtime;
  runtime.state.now_ms = state.now_ms;
  const auto blocked = folder / "bloque";
  write_text(blocked, "un fichier, pas un dossier");
  bool writable = false;
  runtime.state.state_file_for = [&](const std::string&) {
    return std::optional<std::filesystem::path>((writable ? folder : blocked) / "wifi_state.json");
  };
  apply_snapshot(runtime.state, testing_support::team_snapshot(now));
  const StaticFiles files;
  const auto send = [&](ApiRoute route, const Json& body, const std::string& bearer) {
    HttpRequest request;
    request.method = "POST";
    request.path = route == ApiRoute::login ? "/api/wifi/login" : "/api/wifi/mutate";
    request.body = body.dump();
    request.bearer_token = bearer;
    return answer_request(runtime, request, files);
  };
  const std::string session = Json::parse(
      send(ApiRoute::login, {{"identifiant", "gestion"}, {"pin_hash_hex", "p1"}, {"mot_de_passe_hash_hex", "m1"}}, "")
          .body)["token"];
  const Json change = {
      {"type", "upsert"}, {"table", "commandes_ferronnerie"}, {"op_uuid", "op-9"}, {"record", {{"id", "r9"}}}};

  const HttpAnswer refused = send(ApiRoute::mutate, change, session);
  EXPECT_EQ(refused.code, 503);
  EXPECT_EQ(Json::parse(refused.body)["erreur"], kNotKeptMessage);
  EXPECT_NE(serialize_answer(refused).find("\r\nRetry-After: 5\r\n"), std::string::npos);
  // Sent again while the disk still refuses: still not confirmed.
  EXPECT_EQ(send(ApiRoute::mutate, change, session).code, 503);

  writable = true;
  const HttpAnswer accepted = send(ApiRoute::mutate, change, session);
  EXPECT_EQ(accepted.code, 200);
  const Json file = Json::parse(read_text(folder / "wifi_state.json"));
  EXPECT_TRUE(contains(file["applied_op_uuids"], "op-9"));
  EXPECT_EQ(op_uuids_of(file["pending_mutations"]), (std::vector<std::string>{"op-9"}));
  EXPECT_EQ(runtime.state.pending_mutations.size(), 1u);  // kept once
}

TEST_F(PendingDurability, AcknowledgeCommandTakesTextsOnly) {
  WifiRuntime runtime;
  runtime.state.now_ms = state.now_ms;
  runtime.state.state_file_for = state.state_file_for;
  runtime.state.pending_mutations =
      Json::array({{{"op_uuid", "op-x"}, {"type", "delete"}, {"table", "t"}, {"id", "1"}}});
  EXPECT_THROW(accuser_mutations_wifi(runtime, Json::array({"op-x", 3})), common::CommandError);
  EXPECT_THROW(accuser_mutations_wifi(runtime, Json("op-x")), common::CommandError);
  EXPECT_EQ(runtime.state.pending_mutations.size(), 1u);
  EXPECT_EQ(Json::parse(tirer_mutations_wifi(runtime, PullMode::keep_until_acknowledged))["mutations"].size(), 1u);
  EXPECT_EQ(accuser_mutations_wifi(runtime, Json::array({"op-x"})), R"({"ok":true,"restantes":0})");
  EXPECT_EQ(Json::parse(tirer_mutations_wifi(runtime))["mutations"], Json::array());
}

}  // namespace
}  // namespace velkor::collab
