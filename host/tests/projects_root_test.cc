/*
 * Checks which folder saved projects land in. Each test registers the commands on a platform
 * rooted in a temporary folder and saves project p through the command table; the state of the
 * install folder decides the outcome. If it can be written, the project goes into Graphes beside
 * the program, otherwise into Graphes under the user data folder.
 */
#include <gtest/gtest.h>

#include "core/commands.h"
#include "core/paths.h"
#include "core/storage.h"
#include "tests/test_support.h"

namespace volmar {
namespace {

namespace fs = std::filesystem;

Json project(const std::string& name) {
  return {{"name", name},
          {"nodes", "[]"},
          {"connections", "[]"},
          {"variables", "[]"},
          {"subgraphs", "[]"}};
}

TEST(ProjectsRootTest, AWritableProgramFolderKeepsItsProjectsBesideTheProgram) {
  testing::TempDir root;
  testing::TestPlatform platform(root.path());
  CommandTable table;
  register_commands(table, platform, nullptr);

  ASSERT_TRUE(table.call("save_project", {{"projectData", project("p")}}).ok);
  EXPECT_TRUE(fs::is_regular_file(platform.install_dir() / "Graphes" / "p" / "project.json"));
  // Choosing the program's folder must not create the user data folder as a side effect.
  EXPECT_FALSE(fs::exists(*platform.user_data_dir()));
  // The write check leaves nothing behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(platform.install_dir()), {}), 1);
}

TEST(ProjectsRootTest, AnInstalledCopyKeepsProjectsInTheUsersDataFolder) {
  testing::TempDir root;
  testing::TestPlatform platform(root.path());
  // A folder nothing can be made in, whoever runs the test (root writes through permissions).
  fs::remove_all(platform.install_dir());
  testing::write_text(platform.install_dir(), "not a folder");
  const fs::path projects = *platform.user_data_dir() / "Graphes";
  fs::create_directories(projects / "killed");
  // Imitates a save cut short: a suffixed file with incomplete JSON and no project.json beside it,
  // so the list expected below holds p alone.
  testing::write_text(projects / "killed" / "project.json.a1b2c3", "{");

  // The cleanup has to look in the user data folder too, since the leftover lies there.
  remove_abandoned_saves(platform);
  CommandTable table;
  register_commands(table, platform, nullptr);
  const Outcome saved = table.call("save_project", {{"projectData", project("p")}});
  ASSERT_TRUE(saved.ok) << saved.error;
  EXPECT_EQ(saved.value, path_to_utf8(projects / "p"));
  EXPECT_EQ(table.call("list_projects", nullptr).value, Json::array({"p"}));
  EXPECT_EQ(table.call("load_project", {{"projectName", "p"}}).value["name"], "p");
  EXPECT_FALSE(fs::exists(projects / "killed" / "project.json.a1b2c3"));
  EXPECT_FALSE(platform.projects_root()->beside_executable);
}

}  // namespace
}  // namespace volmar
