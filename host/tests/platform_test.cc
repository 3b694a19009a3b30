#include "platform/linux/linux_platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/test_support.h"

namespace volmar {
namespace {

namespace fs = std::filesystem;

TEST(LinuxPlatform, ExecutablePathIsTheRunningProgram) {
  const LinuxPlatform platform;
  const auto exe = platform.executable_path();
  ASSERT_TRUE(exe);
  EXPECT_TRUE(fs::equivalent(*exe, "/proc/self/exe"));
  EXPECT_EQ(platform.executable_suffix(), "");
}

TEST(LinuxPlatform, TempDirFollowsTmpdir) {
  testing::TempDir dir;
  const char* saved = std::getenv("TMPDIR");
  setenv("TMPDIR", dir.path().c_str(), 1);
  EXPECT_EQ(LinuxPlatform().temp_dir(), dir.path());
  saved ? setenv("TMPDIR", saved, 1) : unsetenv("TMPDIR");
}

TEST(LinuxPlatform, RunCapturesAllOutputWithCwdAndExtraEnvironment) {
  testing::TempDir dir;
  const LinuxPlatform platform;
  // Two megabytes on each stream, far past a pipe's buffer: a run that read one stream
  // after the other would stall.
  const auto run = platform.run(
      "sh",
      {"-c",
       "head -c 2097152 /dev/zero | tr '\\0' o; head -c 2097152 /dev/zero | tr '\\0' e >&2; "
       "printf '%s|%s|%s' \"$(pwd)\" \"$EXTRA\" \"$(cat)\" >&2; exit 3"},
      dir.path(), {{"EXTRA", "value with blanks"}});
  ASSERT_TRUE(std::holds_alternative<ProcessOutput>(run)) << std::get<StartError>(run).message;
  const ProcessOutput& output = std::get<ProcessOutput>(run);
  EXPECT_EQ(output.exit_code, 3);
  EXPECT_EQ(output.stdout_text, std::string(2097152, 'o'));
  EXPECT_EQ(output.stderr_text,
            std::string(2097152, 'e') + dir.path().string() + "|value with blanks|");
  EXPECT_EQ(testing::zombie_children(), 0);
}

TEST(LinuxPlatform, RunReportsAProgramThatCannotStart) {
  const auto run = LinuxPlatform().run("volmar-no-such-program", {}, {}, {});
  ASSERT_TRUE(std::holds_alternative<StartError>(run));
  EXPECT_NE(std::get<StartError>(run).message.find("No such file or directory"), std::string::npos);
}

TEST(LinuxPlatform, DetachedProgramsLeaveNoZombie) {
  testing::TempDir dir;
  const LinuxPlatform platform;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(platform.start_detached("true", {}, dir.path()), std::nullopt);
  }
  usleep(200000);
  EXPECT_EQ(testing::zombie_children(), 0);
  const auto error = platform.start_detached("true", {}, dir.path() / "missing");
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("missing"), std::string::npos) << error->message;
}

}  // namespace
}  // namespace volmar
