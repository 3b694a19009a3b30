/*
 * Checks how cargo and dxc are located, using fake programs laid out in a temporary folder. One
 * parameterised test runs find_build_tools over a table of layouts and compares the result field
 * by field, and a second one asks through the command table and pins the JSON answer. PATH has to
 * be replaced before the search, or tools installed on the machine would change the outcome.
 */
#include "core/build_tools.h"

#include <gtest/gtest.h>

#include "core/paths.h"
#include "test_support.h"

namespace volmar {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  bool cargo_on_path;
  bool dxc_on_path;
  bool dxc_bundled;
  bool cargo;
  bool dxc;
  const char* dxc_path;  // "" for none, "bundled" for the installation's copy
};

class BuildToolsTest : public ::testing::TestWithParam<Case> {};

TEST_P(BuildToolsTest, FindsCargoOnThePathAndDxcBesideTheProgramOrOnThePath) {
  const Case& c = GetParam();
  testing::TempDir root;
  testing::TestPlatform platform(root.path());
  const fs::path fake_bin = root.path() / "fake-bin";
  fs::create_directories(fake_bin);
  if (c.cargo_on_path)
    testing::install_fake_program(fake_bin / "cargo", "out cargo 1.90.0 (test)\n");
  // A dxc that fails its --version still starts, so it is there.
  if (c.dxc_on_path) testing::install_fake_program(fake_bin / "dxc", "err dxc: no input\nexit 1\n");
  // With an empty script the fake exits with 0 and prints nothing. In the bundled_dxc_first case
  // both copies exist, so the expected path shows which one wins.
  if (c.dxc_bundled) testing::install_fake_program(platform.install_dir() / "compiler" / "dxc", "");
  testing::ScopedPath path(fake_bin, /*only=*/true);

  const BuildTools tools = find_build_tools(platform);
  EXPECT_EQ(tools.cargo, c.cargo);
  // The fake prints this text plus a line feed, so the version must come back with the line end
  // removed.
  EXPECT_EQ(tools.cargo_version, c.cargo ? "cargo 1.90.0 (test)" : "");
  EXPECT_EQ(tools.dxc, c.dxc);
  const std::string bundled =
      path_to_utf8(platform.install_dir() / "compiler" / ("dxc" + platform.executable_suffix()));
  // A dxc found on PATH is reported by its bare name, "dxc", while the bundled one is a full path
  // under the temporary root, known only at run time.
  EXPECT_EQ(tools.dxc_path, std::string(c.dxc_path) == "bundled" ? bundled : c.dxc_path);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, BuildToolsTest,
    ::testing::Values(Case{"nothing", false, false, false, false, false, ""},
                      Case{"cargo_only", true, false, false, true, false, ""},
                      Case{"dxc_on_path", true, true, false, true, true, "dxc"},
                      Case{"bundled_dxc_first", false, true, true, false, true, "bundled"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(BuildToolsCommand, AnswersWhatItFound) {
  testing::TempDir root;
  testing::TestPlatform platform(root.path());
  fs::create_directories(root.path() / "fake-bin");
  testing::ScopedPath path(root.path() / "fake-bin", /*only=*/true);
  CommandTable table;
  register_build_tools_command(table, platform);
  const Outcome outcome = table.call("find_build_tools", Json::object());
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(outcome.value.dump(), R"({"cargo":false,"cargoVersion":"","dxc":false,"dxcPath":""})");
}

}  // namespace
}  // namespace volmar
