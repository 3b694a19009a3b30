#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <tuple>

#include "core/commands.h"
#include "core/paths.h"
#include "core/records.h"
#include "core/storage.h"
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
  Outcome remove(const std::string& name, bool for_good = false) {
    return table.call("delete_project", {{"projectName", name}, {"forGood", for_good}});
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
    EXPECT_EQ(saved.value, path_to_utf8(projects() / path_from_utf8(dir)));
    const Outcome loaded = load(dir);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(loaded.value["name"], name);  // the record keeps the name as typed
  }
  // Asking whether a name exists uses the rule the save uses.
  EXPECT_EQ(exists("a_b_c").value, true);
  EXPECT_EQ(exists("a/b.c").value, true);
  EXPECT_EQ(exists("a:b.c").value, true);
  EXPECT_EQ(exists("a/b.d").value, false);
}

TEST_F(StorageTest, ASaveReplacesOnlyTheProjectItMayReplace) {
  const auto save_replacing = [&](const std::string& name, const std::string& may_replace) {
    return table.call("save_project", {{"projectData", project(name, "[\"" + name + "\"]")},
                                       {"mayReplace", may_replace}});
  };
  ASSERT_TRUE(save_replacing("../evil", "").ok);
  ASSERT_TRUE(save_replacing("a/b", "").ok);
  // Each row: a name, the project the save may replace, and the stored project it runs into.
  const std::vector<std::tuple<std::string, std::string, std::string>> refused = {
      {"../evil", "", "___evil"}, {"../evil", "UR", "___evil"}, {"__/evil", "", "___evil"},
      {"a_b", "", "a_b"},         {"a:b", "a/b", "a_b"},
  };
  for (const auto& [name, may_replace, stored] : refused) {
    SCOPED_TRACE(name + " replacing '" + may_replace + "'");
    EXPECT_EQ(save_replacing(name, may_replace).error, "Project already exists: " + stored);
  }
  EXPECT_EQ(load("___evil").value["name"], "../evil");
  EXPECT_EQ(load("a_b").value["name"], "a/b");

  // Its own project, a new one, and (for callers that do not say) any project of the name.
  EXPECT_TRUE(save_replacing("__/evil", "___evil").ok);
  EXPECT_EQ(load("___evil").value["name"], "__/evil");
  EXPECT_TRUE(save_replacing("fresh", "___evil").ok);
  EXPECT_TRUE(save(project("a_b")).ok);
  EXPECT_EQ(load("a_b").value["name"], "a_b");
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
    EXPECT_EQ(remove(name).error, "Project '" + name + "' not found");
  }
  EXPECT_TRUE(fs::exists(platform.install_dir() / "project.json"));
  EXPECT_TRUE(fs::exists(projects() / "real" / "project.json"));
}

TEST_F(StorageTest, DeletesOneSavedProjectWithItsFolder) {
  ASSERT_TRUE(save(project("one")).ok);
  ASSERT_TRUE(save(project("two")).ok);
  testing::write_text(projects() / "one" / "notes.txt", "kept beside the project");

  const Outcome deleted = remove("one");
  ASSERT_TRUE(deleted.ok) << deleted.error;
  EXPECT_EQ(deleted.value, "trashed");
  EXPECT_FALSE(fs::exists(projects() / "one"));
  EXPECT_EQ(read_text(platform.trash_dir() / "one" / "notes.txt"), "kept beside the project");
  EXPECT_EQ(list(), Json::array({"two"}));
  EXPECT_EQ(remove("one").error, "Project 'one' not found");
  // A folder without its project.json is no project to delete.
  fs::create_directory(projects() / "plain dir");
  EXPECT_EQ(remove("plain dir").error, "Project 'plain dir' not found");
  EXPECT_TRUE(fs::exists(projects() / "plain dir"));
}

TEST_F(StorageTest, WithoutATrashNothingIsDeletedForGoodUnlessAskedTo) {
  platform.remove_trash();
  ASSERT_TRUE(save(project("one")).ok);
  EXPECT_EQ(remove("one").value, "no-trash");
  EXPECT_TRUE(fs::exists(projects() / "one" / "project.json"));
  EXPECT_EQ(remove("one", true).value, "deleted");
  EXPECT_FALSE(fs::exists(projects() / "one"));
  EXPECT_FALSE(fs::exists(platform.trash_dir()));
  EXPECT_EQ(table.call("delete_project", {{"projectName", "one"}, {"forGood", "yes"}}).error,
            "Invalid arguments for delete_project: 'forGood' must be true or false");
}

bool finished(const std::future<Outcome>& command) {
  return command.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Waits until `condition` holds: for a thread to reach the point where it waits its turn.
void wait_until(const std::function<bool()>& condition) {
  while (!condition()) std::this_thread::yield();
}

TEST_F(StorageTest, ADeleteWaitsForASaveOfTheSameProject) {
  auto locks = std::make_shared<KeyedMutex>();
  const ProjectStorage storage(platform, locks);
  ASSERT_TRUE(storage.save(project_data_from_json(project("p"), {})).ok);
  std::optional<KeyedMutex::Lock> save_under_way;
  save_under_way.emplace(*locks, "p");
  auto deleting =
      std::async(std::launch::async, [&] { return storage.remove("p", Deletion::to_trash); });
  wait_until([&] { return finished(deleting) || locks->users("p") == 2; });
  EXPECT_FALSE(finished(deleting)) << "the delete ran while the project was being saved";
  save_under_way.reset();
  EXPECT_EQ(deleting.get().value, "trashed");
}

// Two storages with locks of their own are two programs on one projects folder: a delete by
// one while the other's save waits must not swallow that save.
TEST_F(StorageTest, ASaveWhoseFolderWentToTheTrashWhileItWaitedSavesAfresh) {
#ifdef _WIN32
  GTEST_SKIP() << "no trash on Windows: a delete there removes nothing before it asks";
#endif
  auto locks = std::make_shared<KeyedMutex>();
  const ProjectStorage saver(platform, locks), other_program(platform);
  ASSERT_TRUE(saver.save(project_data_from_json(project("p", "[1]"), {})).ok);
  std::optional<KeyedMutex::Lock> load_under_way;
  load_under_way.emplace(*locks, "p");
  auto saving = std::async(std::launch::async, [&] {
    return saver.save(project_data_from_json(project("p", "[2]"), {}));
  });
  // Opened its folder, waits its turn.
  wait_until([&] { return finished(saving) || locks->users("p") == 2; });
  const Outcome removed = other_program.remove("p", Deletion::to_trash);
  // Let the save go before any check, or a failed one would leave it waiting for ever.
  load_under_way.reset();
  ASSERT_EQ(removed.value, "trashed");
  const Outcome saved = saving.get();
  ASSERT_TRUE(saved.ok) << saved.error;
  // The delete was answered first, so the save that followed is the project now.
  EXPECT_EQ(load("p").value["nodes"], "[2]");
  EXPECT_EQ(Json::parse(read_text(platform.trash_dir() / "p" / "project.json"))["nodes"], "[1]");
}

TEST_F(StorageTest, ALinkedProjectFolderIsNoProjectToDelete) {
  const fs::path outside = root.path() / "elsewhere";
  fs::create_directories(outside);
  testing::write_text(outside / "project.json", project("elsewhere").dump());
  fs::create_directories(projects());
  std::error_code ec;
  fs::create_directory_symlink(outside, projects() / "linked", ec);
  if (ec) GTEST_SKIP() << "no links here (Wine): " << ec.message();

  EXPECT_EQ(remove("linked").error, "Project 'linked' not found");
  EXPECT_TRUE(fs::exists(outside / "project.json"));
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

TEST_F(StorageTest, LoadsDuringSavesSeeAWholeFileAndNeitherFails) {
  // Large records saved over and over while another thread loads: with an in-place write a
  // load would catch an empty or cut-off file and fail to parse; on Windows, a save whose
  // final move met the reader's open file would fail.
  const std::string big_a(1 << 18, 'a');
  const std::string big_b(1 << 18, 'b');
  ASSERT_TRUE(save(project("p", big_a)).ok);
  std::atomic<bool> done = false;
  std::thread writer([&] {
    // A failed save ends the loop too, so the reader below never waits forever.
    for (int i = 0; i < 10; ++i) {
      const Outcome saved = save(project("p", i % 2 ? big_a : big_b));
      if (!saved.ok) {
        ADD_FAILURE() << saved.error;
        break;
      }
    }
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

TEST_F(StorageTest, ParseErrorsNeverQuoteTheFile) {
  fs::create_directories(projects() / "p");
  testing::write_text(projects() / "p" / "project.json", "secret-text");
  const std::string error = load("p").error;
  EXPECT_EQ(error,
            "Failed to parse project file: parse error at line 1, column 1: syntax error while "
            "parsing value - invalid literal");
}

// Links, special files and the locks of saves still writing are the POSIX system's own;
// the Windows counterparts are in windows_platform_test.cc.
#ifndef _WIN32
TEST_F(StorageTest, LinksAndSpecialFilesInsideGraphesAreNeverFollowed) {
  const fs::path outside = root.path() / "outside";
  fs::create_directories(outside);
  testing::write_text(outside / "project.json", project("secret").dump());
  ASSERT_TRUE(save(project("seed")).ok);

  // A project folder that is a link: not a project, and no save writes through it.
  fs::create_directory_symlink(outside, projects() / "linked dir");
  EXPECT_TRUE(
      save(project("linked dir")).error.starts_with("Failed to create project directory: "));
  EXPECT_EQ(load("linked dir").error, "Project 'linked dir' not found");

  // A project file that is a link, a FIFO, a device, or past the size cap: refused at once.
  const auto project_file = [&](const std::string& name) {
    fs::create_directories(projects() / name);
    return (projects() / name / "project.json").string();
  };
  fs::create_symlink(outside / "project.json", project_file("linked file"));
  fs::create_symlink("/dev/zero", project_file("zero"));
  ASSERT_EQ(mkfifo(project_file("fifo").c_str(), 0600), 0);
  const bool root_user = geteuid() == 0;
  if (root_user) {
    ASSERT_EQ(mknod(project_file("device").c_str(), S_IFCHR | 0600, makedev(1, 5)), 0);
  }
  testing::write_text(project_file("huge"), "");
  fs::resize_file(project_file("huge"), 64 * 1024 * 1024 + 1);  // sparse: costs no disk
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"linked file", "Failed to read project file: Too many levels of symbolic links"},
      {"zero", "Failed to read project file: Too many levels of symbolic links"},
      {"fifo", "Failed to read project file: Not a regular file"},
      {"huge", "Failed to read project file: File too large"},
  };
  for (const auto& [name, message] : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(load(name).error, message);
    EXPECT_EQ(exists(name).value, name == "huge");
  }
  if (root_user) {
    EXPECT_EQ(load("device").error, "Failed to read project file: Not a regular file");
  }
  Json listed = list();
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, Json::array({"huge", "seed"}));  // a device is not a project file either

  // Saving over a linked project file replaces the link; the file it pointed to stays as it was.
  ASSERT_TRUE(save(project("linked file")).ok);
  EXPECT_FALSE(fs::is_symlink(projects() / "linked file" / "project.json"));
  EXPECT_EQ(read_text(outside / "project.json"), project("secret").dump());
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(outside), {}),
            std::vector<fs::path>{outside / "project.json"});
}

TEST_F(StorageTest, StartUpRemovesTemporaryFilesOfKilledSavesOnly) {
  ASSERT_TRUE(save(project("p")).ok);
  const fs::path dir = projects() / "p";
  testing::write_text(dir / "project.json.Ab12Cd", "{\"half");  // its save was killed
  testing::write_text(dir / "project.json.Zz99zz", "{");        // its save is still writing
  testing::write_text(dir / "notes.txt", "kept");
  testing::write_text(dir / "project.json.toolong", "kept");
  const int writing = open((dir / "project.json.Zz99zz").c_str(), O_RDONLY);
  ASSERT_EQ(flock(writing, LOCK_EX), 0);

  remove_abandoned_saves(platform);
  close(writing);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"notes.txt", "project.json", "project.json.Zz99zz",
                                            "project.json.toolong"}));
}
#endif

}  // namespace
}  // namespace volmar
