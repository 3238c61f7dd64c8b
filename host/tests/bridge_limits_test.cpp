// JSON limits on the command bridge: deeply nested requests and snapshots are refused with an
// error reply before they are parsed, and the bridge goes on answering.
#include <gtest/gtest.h>

#include <sstream>

#include "commands/command_runner.h"
#include "commands/dispatcher.h"
#include "commands/stdio_bridge.h"
#include "common/json_limits.h"

using nlohmann::json;
using velkor::commands::Dispatcher;

namespace {

std::string nested(std::size_t depth, const std::string& inner = "") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

const std::string kTooDeep = "document JSON trop imbriqué (plus de 64 niveaux)";

}  // namespace

TEST(JsonLimits, DepthCountsOnlyStructureOutsideStrings) {
  struct Case {
    std::string text;
    std::size_t depth;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"12", 0},
      {R"({"a":[1,{"b":[]}]})", 4},
      {R"(["[[[[", "\"[[", "\\"])", 1},  // brackets inside strings, escaped quotes and backslashes
      {R"({"k":"}}}}"})", 1},
      {"]]]][[", 2},  // broken text still counts what it opens
      {nested(64), 64},
  };
  for (const auto& c : cases) EXPECT_EQ(velkor::common::json_depth(c.text), c.depth) << c.text;
  EXPECT_EQ(velkor::common::json_depth(nested(100'000)), 65u);  // stops counting past the limit
}

TEST(JsonLimits, ReadingRefusesTooLargeOrTooDeepBeforeParsing) {
  using velkor::common::read_json_limited;
  EXPECT_TRUE(read_json_limited(nested(64), 1000).ok());
  EXPECT_EQ(read_json_limited(nested(65), 1000).error, "document JSON trop imbriqué (plus de 64 niveaux)");
  EXPECT_EQ(read_json_limited("[1,2,3]", 6).error, "document JSON trop volumineux (plus de 6 octets)");
  EXPECT_FALSE(read_json_limited("{oups", 100).ok());
}

TEST(JsonLimits, ValuesAreBoundedBeforeParsingAndANulByteEndsNothing) {
  using velkor::common::json_value_bound;
  using velkor::common::read_json_limited;
  struct Case {
    std::string text;
    std::size_t values;  // values once parsed: the bound is never below
  };
  const std::vector<Case> cases = {
      {"5", 1},
      {"[1,2,3]", 4},
      {R"({"a":[{},{}],"b":"x,y,[{"})", 5},  // commas and brackets inside strings do not count
      {"[" + std::string(2'000, '[') + std::string(2'000, ']') + "]", 2'001},
  };
  for (const auto& c : cases) {
    EXPECT_GE(json_value_bound(c.text), c.values) << c.text.substr(0, 40);
    EXPECT_LE(json_value_bound(c.text), c.values + 2) << c.text.substr(0, 40);
  }
  // 4 MiB of "{}," would be 1.4 million values: refused without being parsed.
  std::string expanding = "[";
  for (int i = 0; i < 1'000; ++i) expanding += "{},";
  expanding += "{}]";
  EXPECT_EQ(read_json_limited(expanding, 1'000'000, 64, 500).error, "document JSON trop fourni (plus de 500 valeurs)");
  EXPECT_TRUE(read_json_limited(expanding, 1'000'000, 64, 5'000).ok());
  // The reader would stop at a NUL byte and take what came before as the whole document.
  for (const std::string& text :
       {std::string(R"({"code":"1"})") + '\0' + "reste", std::string(R"({"code":"1"})") + '\0'}) {
    EXPECT_EQ(read_json_limited(text, 1'000).error, "document JSON invalide (caractère nul)");
  }
  EXPECT_FALSE(read_json_limited(R"({"code":"1"} reste)", 1'000).ok());
}

class BridgeLimits : public ::testing::Test {
 protected:
  velkor::collab::WifiRuntime runtime;
  Dispatcher dispatcher{runtime};
};

TEST_F(BridgeLimits, DeepRequestsGetAnErrorReplyOnEveryTransport) {
  struct Case {
    std::string name;
    std::string line;
    std::string error;
  };
  const std::string deep_snapshot =
      json{{"id", 2}, {"commande", "maj_snapshot_wifi"}, {"args", {{"snapshotJson", nested(100'000)}}}}.dump();
  const std::vector<Case> cases = {
      // The crash of the past: an `id` nested 100 000 deep, copied into the reply.
      {"deep id", R"({"id":)" + nested(100'000) + R"(,"commande":"etat_serveur_wifi"})",
       "Requête JSON illisible : " + kTooDeep},
      {"deep arguments", R"({"commande":"etat_serveur_wifi","args":{"x":)" + nested(70) + "}}",
       "Requête JSON illisible : " + kTooDeep},
      {"deep snapshot text", deep_snapshot, "Snapshot JSON invalide : " + kTooDeep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(json::parse(velkor::commands::run_request_text(dispatcher, c.line))["erreur"], c.error);
    std::istringstream in(c.line + "\n" + R"({"id":9,"commande":"tirer_mutations_wifi"})" + "\n");
    std::ostringstream out;
    velkor::commands::run_stdio_bridge(dispatcher, in, out);
    std::istringstream replies(out.str());
    std::string first, second;
    std::getline(replies, first);
    std::getline(replies, second);
    EXPECT_EQ(json::parse(first)["erreur"], c.error);
    EXPECT_EQ(json::parse(second)["id"], 9);  // the bridge goes on
    EXPECT_EQ(json::parse(second)["ok"], true);
  }
  EXPECT_EQ(runtime.state.revision, 1u);  // no snapshot was applied
}

TEST_F(BridgeLimits, NestingUpToTheLimitIsServed) {
  // The request object is one level, so its `id` may hold 63 more.
  const std::string line = R"({"id":)" + nested(63) + R"(,"commande":"etat_serveur_wifi"})";
  std::istringstream in(line + "\n");
  std::ostringstream out;
  velkor::commands::run_stdio_bridge(dispatcher, in, out);
  const json reply = json::parse(out.str());
  EXPECT_EQ(reply["ok"], true);
  EXPECT_EQ(reply["id"], json::parse(nested(63)));
}
