/*
 * Pins the contract of the command table: arguments are decoded and checked in prepare, and the
 * command's body runs only when the prepared call is invoked. The fixture registers the host's
 * real commands on a temporary platform to check error texts and lenient calls, while two tests
 * add small commands to an empty table to watch decoding, running and exceptions separately. Since
 * call goes through the same checks as prepare, both must report a bad call with the same words.
 */
#include "core/command_table.h"

#include <gtest/gtest.h>

#include "core/commands.h"
#include "tests/test_support.h"

namespace volmar {
namespace {

namespace fs = std::filesystem;

class CommandTableTest : public ::testing::Test {
 protected:
  void SetUp() override { register_commands(table, platform, nullptr); }

  // Members are built in this order and destroyed in reverse: the platform needs the folder's
  // path, and the table, whose commands were registered with the platform, goes first.
  testing::TempDir root;
  testing::TestPlatform platform{root.path()};
  CommandTable table;
};

// The message is compared whole, so a changed word in an error text fails the test.
struct BadCall {
  std::string command;
  Json args;
  std::string message;
};

TEST_F(CommandTableTest, RefusesBadCallsBeforeTheBodyRuns) {
  // Complete except for "subgraphs", so the save_project case below must name the nested key, as
  // projectData.subgraphs.
  const Json project = {{"name", "p"}, {"nodes", "[]"}, {"connections", "[]"}, {"variables", "[]"}};
  // Null arguments count as an empty object, so load_project with null reports a missing key,
  // while an array or a string is refused by its type. Errors inside lists carry the index: a
  // number as the first file's path is reported as files[0].path.
  const std::vector<BadCall> cases = {
      {"rename_project", Json::object(), "Unknown command: rename_project"},
      {"delete_project", Json::object(),
       "Invalid arguments for delete_project: missing key 'projectName'"},
      {"load_project", Json::object(),
       "Invalid arguments for load_project: missing key 'projectName'"},
      {"load_project", nullptr, "Invalid arguments for load_project: missing key 'projectName'"},
      {"load_project",
       {{"projectName", 5}},
       "Invalid arguments for load_project: 'projectName' must be a string, not number"},
      {"project_exists",
       {{"projectName", nullptr}},
       "Invalid arguments for project_exists: 'projectName' must be a string, not null"},
      {"load_project", Json::array({"a"}),
       "Invalid arguments for load_project: expected an object, not array"},
      {"list_projects", "x", "Invalid arguments for list_projects: expected an object, not string"},
      {"save_project",
       {{"projectData", project}},
       "Invalid arguments for save_project: missing key 'projectData.subgraphs'"},
      {"save_project",
       {{"projectData", "{}"}},
       "Invalid arguments for save_project: 'projectData' must be an object, not string"},
      {"compile_project",
       {{"projectName", "app"}, {"files", "[]"}, {"outputDir", "/o"}},
       "Invalid arguments for compile_project: 'files' must be an array, not string"},
      {"compile_project",
       {{"projectName", "app"}, {"files", {{{"path", 1}, {"content", ""}}}}, {"outputDir", "/o"}},
       "Invalid arguments for compile_project: 'files[0].path' must be a string, not number"},
      {"compile_project",
       {{"projectName", "app"}, {"files", {"main.rs"}}, {"outputDir", "/o"}},
       "Invalid arguments for compile_project: 'files[0]' must be an object, not string"},
      {"compile_project",
       {{"projectName", "app"}, {"files", Json::array()}},
       "Invalid arguments for compile_project: missing key 'outputDir'"},
      {"launch_app",
       {{"exePath", true}},
       "Invalid arguments for launch_app: 'exePath' must be a string, not boolean"},
      {"open_directory", Json::object(),
       "Invalid arguments for open_directory: missing key 'path'"},
  };
  for (const BadCall& bad : cases) {
    SCOPED_TRACE(bad.command + " " + bad.args.dump());
    // The result holds either the error text or the call that is ready to run.
    const auto prepared = table.prepare(bad.command, bad.args);
    ASSERT_TRUE(std::holds_alternative<std::string>(prepared));
    EXPECT_EQ(std::get<std::string>(prepared), bad.message);
    const Outcome outcome = table.call(bad.command, bad.args);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, bad.message);
  }
  // Decoding touched nothing: not even the projects directory was created.
  EXPECT_FALSE(fs::exists(platform.install_dir() / "Graphes"));
  EXPECT_TRUE(fs::is_empty(platform.temp_dir()));
}

TEST_F(CommandTableTest, CommandsWithoutArgumentsTakeNothingNullOrAnObject) {
  // In turn these are null, an empty object and an object with a key the command doesn't know,
  // which must be ignored and not refused.
  for (const Json& args : {Json(), Json::object(), Json{{"unused", 1}}}) {
    const Outcome outcome = table.call("list_projects", args);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(outcome.value, Json::array());
  }
}

TEST_F(CommandTableTest, DecodingRunsAtPrepareAndTheBodyOnlyWhenCalled) {
  CommandTable probe;
  int decoded = 0;
  int ran = 0;
  // The returned call keeps its own copy of the text because the arguments given to prepare are a
  // temporary, gone by the time the call runs. The counters are captured by reference so the test
  // can see each phase.
  probe.add("echo", [&](const Json& args) -> PreparedCall {
    ++decoded;
    std::string text = args.at("text").get<std::string>();
    return [&ran, text] {
      ++ran;
      return Outcome::success(text);
    };
  });
  auto prepared = probe.prepare("echo", {{"text", "hi"}});
  EXPECT_EQ(decoded, 1);
  EXPECT_EQ(ran, 0);
  // Only this second pair of parentheses runs the body: ran goes from 0 to 1 while decoded was
  // already 1.
  const Outcome outcome = std::get<PreparedCall>(prepared)();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(outcome.value, "hi");
  EXPECT_THROW(probe.add("echo", CommandTable::Decoder()), std::logic_error);
}

TEST(CommandTable, AnExceptionFromABodyBecomesItsMessage) {
  CommandTable probe;
  // The decoder succeeds and the throw comes from the body, so this covers failures after the
  // arguments were accepted. The exception must not leave call; its text is put after the
  // command's name.
  probe.add("fail", [](const Json&) -> PreparedCall {
    return []() -> Outcome { throw std::runtime_error("disk on fire"); };
  });
  EXPECT_EQ(probe.call("fail", nullptr).error, "Internal error in fail: disk on fire");
}

}  // namespace
}  // namespace volmar
