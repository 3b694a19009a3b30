/*
 * Exercises the commands that reach outside the host: starting a built program, showing a folder
 * in the file manager and asking for an output folder. Fake programs write what they were given
 * into files, which the tests wait for and compare, and a fake picker replaces the native dialog.
 * Failures are checked by their messages, from paths refused up front to programs that cannot be
 * started.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/commands.h"
#include "tests/test_support.h"

namespace volmar {
namespace {

namespace fs = std::filesystem;
using testing::await_file;
using testing::read_text;

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override { register_commands(table, platform, nullptr); }

  testing::TempDir root;
  testing::TestPlatform platform{root.path()};
  fs::path fake_bin = root.path() / "fake-bin";
  CommandTable table;
};

TEST_F(LaunchTest, LaunchAppStartsTheProgramInItsFolderAndLeavesNoZombie) {
  const fs::path exe = root.path() / "out dir" / "app";
  // The file name is relative, so it lands beside the program only if the working folder was set
  // to the program's own. The space in "out dir" also covers paths that need care when a command
  // line is built.
  testing::install_fake_program(exe, "pwd started.txt\n");

  // The fake is installed under its plain name, but launch_app gets the full file name, including
  // the platform's suffix.
  const std::string exe_path = exe.string() + platform.executable_suffix();
  const Outcome outcome = table.call("launch_app", {{"exePath", exe_path}});
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(outcome.value, nullptr);
  // The file holds the working folder as the program saw it, so both its place and its content are
  // checked.
  EXPECT_EQ(await_file(exe.parent_path() / "started.txt"), exe.parent_path().string() + "\n");
#ifndef _WIN32
  EXPECT_EQ(testing::zombie_children(), 0);
#endif
}

TEST_F(LaunchTest, LaunchAppMessages) {
  const std::string missing = (root.path() / "nope" / "app").string();
  EXPECT_EQ(table.call("launch_app", {{"exePath", missing}}).error,
            "Executable not found: " + missing);
  // Relative paths would resolve against the host's working folder, which the page knows
  // nothing of; a NUL would cut the path short.
  EXPECT_EQ(table.call("launch_app", {{"exePath", "."}}).error,
            "The executable path must be an absolute path: .");
  EXPECT_EQ(table.call("launch_app", {{"exePath", "bin/app"}}).error,
            "The executable path must be an absolute path: bin/app");
  // The explicit length of 4 keeps the NUL and the three letters after it; without it the literal
  // would end at once and add nothing. The message must show the NUL as a visible \0.
  const std::string cut = root.path().string() + std::string("\0app", 4);
  EXPECT_EQ(
      table.call("launch_app", {{"exePath", cut}}).error,
      "Invalid executable path (it holds a NUL character): " + root.path().string() + "\\0app");

  // This path is absolute and exists, so it passes the earlier checks and the failure comes from
  // the attempt to start it.
  const fs::path not_executable = root.path() / "notes.txt";
  testing::write_text(not_executable, "text");
  const Outcome outcome = table.call("launch_app", {{"exePath", not_executable.string()}});
  EXPECT_TRUE(outcome.error.starts_with("Failed to launch application: ")) << outcome.error;
  EXPECT_NE(outcome.error.find(not_executable.string()), std::string::npos) << outcome.error;
#ifndef _WIN32
  EXPECT_NE(outcome.error.find("Permission denied"), std::string::npos) << outcome.error;
#endif
}

TEST_F(LaunchTest, OpenDirectoryHandsThePathToTheFileManager) {
  const fs::path log = root.path() / "opened.txt";
#ifdef _WIN32
  testing::install_fake_program(fake_bin / "explorer", "args " + log.string() + "\n");
#else
  testing::install_fake_program(fake_bin / "xdg-open", "args " + log.string() + "\n");
#endif
  testing::ScopedPath path(fake_bin);

  const fs::path folder = root.path() / "a folder";
  fs::create_directories(folder);
  for (const fs::path& target : {root.path(), folder}) {
    // Without this the second round could read the file left by the first and compare the wrong
    // folder.
    fs::remove(log);
    const Outcome outcome = table.call("open_directory", {{"path", target.string()}});
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(outcome.value, nullptr);
    // The fake writes the argument count first, so "1|" proves that "a folder" arrived as one
    // argument; split at the blank it would begin with "2|".
    EXPECT_EQ(await_file(log), "1|" + target.string());
  }
#ifndef _WIN32
  EXPECT_EQ(testing::zombie_children(), 0);
#endif
}

TEST_F(LaunchTest, OpenDirectoryMessages) {
  const std::string missing = (root.path() / "gone").string();
  EXPECT_EQ(table.call("open_directory", {{"path", missing}}).error,
            "Directory not found: " + missing);
  // A file would be opened with its default program: that is launching it, not showing it.
  const fs::path file = root.path() / "a file";
  testing::write_text(file, "");
  EXPECT_EQ(table.call("open_directory", {{"path", file.string()}}).error,
            "Not a directory: " + file.string());
  EXPECT_EQ(table.call("open_directory", {{"path", "."}}).error,
            "The folder path must be an absolute path: .");
  const std::string cut = root.path().string() + std::string("\0x", 2);
  EXPECT_EQ(table.call("open_directory", {{"path", cut}}).error,
            "Invalid folder path (it holds a NUL character): " + root.path().string() + "\\0x");

  fs::create_directories(fake_bin);
  // Set only for this last check: the folder is valid, so the one thing left to fail is starting
  // the file manager.
  testing::ScopedPath path(fake_bin, /*only=*/true);  // no file manager anywhere
  const Outcome outcome = table.call("open_directory", {{"path", root.path().string()}});
  EXPECT_TRUE(outcome.error.starts_with("Failed to open directory: ")) << outcome.error;
}

// Gives the same prepared answer each time, where an empty optional stands for a cancelled dialog,
// and keeps the titles it was asked with so the test can check them.
class FakePicker : public FolderPicker {
 public:
  explicit FakePicker(std::optional<std::string> answer) : answer_(std::move(answer)) {}
  std::optional<std::string> pick_folder(const std::string& title) override {
    titles.push_back(title);
    return answer_;
  }
  std::vector<std::string> titles;

 private:
  std::optional<std::string> answer_;
};

TEST(PickOutputFolder, AnswersTheChosenFolderOrNullWhenCancelled) {
  testing::TempDir root;
  testing::TestPlatform platform(root.path());
  // Each round has its own picker and table, so the title list must hold exactly one entry. The
  // picker is declared first and so outlives the table that was given its address.
  for (const auto& answer :
       {std::optional<std::string>("/home/u/out"), std::optional<std::string>()}) {
    FakePicker picker(answer);
    CommandTable table;
    register_commands(table, platform, &picker);
    const Outcome outcome = table.call("pick_output_folder", nullptr);
    ASSERT_TRUE(outcome.ok);
    // Cancelling is a success with a null value, not an error.
    EXPECT_EQ(outcome.value, answer ? Json(*answer) : Json(nullptr));
    EXPECT_EQ(picker.titles, std::vector<std::string>{"Select Output Folder"});
  }
}

TEST(PickOutputFolder, FailsWhereThereIsNoNativeDialog) {
  testing::TempDir root;
  testing::TestPlatform platform(root.path());
  CommandTable table;
  // A null picker is accepted at registration, and the command still exists: calling it gives its
  // own message instead of "Unknown command".
  register_commands(table, platform, nullptr);
  EXPECT_EQ(table.call("pick_output_folder", Json::object()).error,
            "Folder picker is not available in browser mode");
}

}  // namespace
}  // namespace volmar
