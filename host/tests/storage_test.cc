#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/commands.h"
#include "core/records.h"
#include "tests/test_support.h"

namespace volmar {
namespace {

namespace fs = std::filesystem;
using testing::read_text;

Json project(const std::string& name, const std::string& nodes = "[]") {
  return {{"name", name},
          {"nodes", nodes},
          {"connections", "[]"},
          {"variables", "[]"},
          {"subgraphs", "[]"}};
}

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override { register_commands(table, platform, nullptr); }

  Outcome save(const Json& data) { return table.call("save_project", {{"projectData", data}}); }
  Outcome load(const std::string& name) {
    return table.call("load_project", {{"projectName", name}});
  }
  Outcome exists(const std::string& name) {
    return table.call("project_exists", {{"projectName", name}});
  }
  Json list() {
    const Outcome outcome = table.call("list_projects", nullptr);
    EXPECT_TRUE(outcome.ok) << outcome.error;
    return outcome.value;
  }
  fs::path projects() const { return platform.install_dir() / "Graphes"; }

  testing::TempDir root;
  testing::TestPlatform platform{root.path()};
  CommandTable table;
};

TEST_F(StorageTest, SavesPrettyPrintedRecordUnderItsDirectoryName) {
  const std::string nodes = R"([{"id":"task-1","name":"Ünï \"q\"\n"}])";
  const Outcome saved = save(project("My Project", nodes));
  ASSERT_TRUE(saved.ok) << saved.error;
  EXPECT_EQ(saved.value, (projects() / "My Project").string());

  // Two-space indent, ": ", UTF-8 kept as is, standard escapes, no final line break.
  EXPECT_EQ(read_text(projects() / "My Project" / "project.json"),
            "{\n"
            "  \"name\": \"My Project\",\n"
            "  \"nodes\": \"[{\\\"id\\\":\\\"task-1\\\",\\\"name\\\":\\\"Ünï "
            "\\\\\\\"q\\\\\\\"\\\\n\\\"}]\",\n"
            "  \"connections\": \"[]\",\n"
            "  \"variables\": \"[]\",\n"
            "  \"subgraphs\": \"[]\"\n"
            "}");
  const Outcome loaded = load("My Project");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(loaded.value, project("My Project", nodes));
  EXPECT_EQ(loaded.value.dump(), project("My Project", nodes).dump());  // key order too
}

TEST_F(StorageTest, DirectoryNameReplacesAllButLettersDigitsBlanksDashesUnderscores) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a/b.c", "a_b_c"}, {"Café 2", "Café 2"},           {"///", "___"},
      {"..", "__"},       {"hi-there_ 9", "hi-there_ 9"}, {"C:\\x", "C__x"},
      {"हिंदी", "हिंदी"},  // vowel signs count as letters
      {"٣ ½", "٣ ½"},    // digits and numbers of any script
      {"a😀\tb", "a__b"},
  };
  for (const auto& [name, dir] : cases) {
    SCOPED_TRACE(name);
    const Outcome saved = save(project(name));
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(saved.value, (projects() / dir).string());
    const Outcome loaded = load(dir);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(loaded.value["name"], name);  // the record keeps the name as typed
  }
  // Only the stored name exists; the typed one names no project.
  EXPECT_EQ(exists("a_b_c").value, true);
  EXPECT_EQ(exists("a/b.c").value, false);
}

TEST_F(StorageTest, RefusesNamesThatAreEmptyOrBlank) {
  for (const std::string name : {"", " ", "   "}) {
    const Outcome saved = save(project(name));
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.error, "Project name cannot be empty");
  }
  EXPECT_EQ(list(), Json::array());
}

TEST_F(StorageTest, SecondSaveReplacesTheFirst) {
  ASSERT_TRUE(save(project("p", "[1]")).ok);
  ASSERT_TRUE(save(project("p", "[2]")).ok);
  EXPECT_EQ(load("p").value["nodes"], "[2]");
  // Nothing but the file itself is left in the project's directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(projects() / "p"), fs::directory_iterator()), 1);
}

TEST_F(StorageTest, TextThatIsNotUtf8IsRefusedWithoutWritingAnything) {
  const Outcome saved = save(project("bad", "[\"\xff\"]"));
  EXPECT_FALSE(saved.ok);
  EXPECT_TRUE(saved.error.starts_with("Failed to serialize project: ")) << saved.error;
  EXPECT_FALSE(fs::exists(projects() / "bad"));
}

TEST_F(StorageTest, ListsOnlyDirectoriesHoldingProjectJson) {
  EXPECT_EQ(list(), Json::array());
  ASSERT_TRUE(save(project("one")).ok);
  ASSERT_TRUE(save(project("two")).ok);
  fs::create_directory(projects() / "empty dir");
  testing::write_text(projects() / "stray.json", "{}");
  fs::remove(projects() / "two" / "project.json");

  EXPECT_EQ(list(), Json::array({"one"}));
  EXPECT_EQ(exists("two").value, false);
  EXPECT_EQ(load("two").error, "Project 'two' not found");
}

TEST_F(StorageTest, NamesThatLeaveTheProjectsDirectoryNameNoProject) {
  // A project.json one level up and at the root of the install dir: reachable only by escaping.
  ASSERT_TRUE(save(project("real")).ok);
  testing::write_text(platform.install_dir() / "project.json", project("outside").dump());
  const std::vector<std::string> names = {"",
                                          ".",
                                          "..",
                                          "../Graphes/real",
                                          "real/",
                                          "a\\b",
                                          "c:real",
                                          (projects() / "real").string(),
                                          std::string("real\0x", 6)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(load(name).error, "Project '" + name + "' not found");
    EXPECT_EQ(exists(name).value, false);
  }
}

TEST_F(StorageTest, LoadReportsUnreadableAndMalformedFiles) {
  const fs::path dir = projects() / "p";
  fs::create_directories(dir / "project.json");  // a directory where the file should be
  EXPECT_TRUE(load("p").error.starts_with("Failed to read project file: ")) << load("p").error;
  fs::remove(dir / "project.json");

  Json no_subgraphs = project("p");
  no_subgraphs.erase("subgraphs");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {no_subgraphs.dump(2), "Failed to parse project file: missing key 'subgraphs'"},
      {R"({"name": 1})", "Failed to parse project file: 'name' must be a string, not number"},
      {"[]", "Failed to parse project file: expected an object, not array"},
      // The parser's own description, with the line and column of the fault.
      {"{\n  \"name\": oops\n}", "Failed to parse project file: parse error at line 2, column "},
      {"", "Failed to parse project file: parse error at line 1, column 1: "},
  };
  for (const auto& [text, message] : cases) {
    testing::write_text(dir / "project.json", text);
    EXPECT_TRUE(load("p").error.starts_with(message)) << load("p").error;
  }
}

TEST_F(StorageTest, EveryCommandNeedsTheInstallationDirectory) {
  platform.forget_executable();
  for (const Outcome& outcome :
       {save(project("p")), load("p"), exists("p"), table.call("list_projects", nullptr)}) {
    EXPECT_EQ(outcome.error, "Cannot determine Volmar installation directory");
  }
}

TEST_F(StorageTest, EveryCommandReportsAProjectsDirectoryThatCannotBeCreated) {
  testing::write_text(projects(), "a file where the directory belongs");
  for (const Outcome& outcome :
       {save(project("p")), load("p"), exists("p"), table.call("list_projects", nullptr)}) {
    EXPECT_TRUE(outcome.error.starts_with("Failed to create Graphes directory: ")) << outcome.error;
  }
}

TEST_F(StorageTest, ReadersNeverSeeAPartlyWrittenFile) {
  // Large records saved over and over while another thread loads: with an in-place write a
  // load would catch an empty or cut-off file and fail to parse.
  const std::string big_a(1 << 18, 'a');
  const std::string big_b(1 << 18, 'b');
  ASSERT_TRUE(save(project("p", big_a)).ok);
  std::atomic<bool> done = false;
  std::thread writer([&] {
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(save(project("p", i % 2 ? big_a : big_b)).ok);
    done = true;
  });
  do {
    const Outcome loaded = load("p");
    if (!loaded.ok) {
      ADD_FAILURE() << loaded.error;
      break;
    }
    const std::string nodes = loaded.value["nodes"];
    EXPECT_TRUE(nodes == big_a || nodes == big_b);
  } while (!done);
  writer.join();
  EXPECT_EQ(std::distance(fs::directory_iterator(projects() / "p"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace volmar
