#include "platform/linux/linux_platform.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/line_splitter.h"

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
  // A megabyte on each stream, far past a pipe's buffer: a run that read one stream
  // after the other would stall.
  const auto run = platform.run(
      "sh",
      {"-c",
       "head -c 1048576 /dev/zero | tr '\\0' o; head -c 1048576 /dev/zero | tr '\\0' e >&2; "
       "printf '%s|%s|%s' \"$(pwd)\" \"$EXTRA\" \"$(cat)\" >&2; exit 3"},
      dir.path(), {{"EXTRA", "value with blanks"}});
  ASSERT_TRUE(std::holds_alternative<ProcessOutput>(run)) << std::get<StartError>(run).message;
  const ProcessOutput& output = std::get<ProcessOutput>(run);
  EXPECT_EQ(output.exit_code, 3);
  EXPECT_EQ(output.stdout_text, std::string(1048576, 'o'));
  EXPECT_EQ(output.stderr_text,
            std::string(1048576, 'e') + dir.path().string() + "|value with blanks|");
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
    const std::string name = "pid-" + std::to_string(i);
    ASSERT_EQ(platform.start_detached("sh", {"-c", "echo $$ > part-$$ && mv part-$$ " + name},
                                      dir.path()),
              std::nullopt);
  }
  // Checked once each program has ended, which a loaded machine may take its time over.
  for (int i = 0; i < 3; ++i) {
    std::string pid = testing::await_file(dir.path() / ("pid-" + std::to_string(i)));
    pid.erase(pid.find('\n'));
    while (testing::is_running(pid)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(testing::zombie_children(), 0);
  const auto error = platform.start_detached("true", {}, dir.path() / "missing");
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("missing"), std::string::npos) << error->message;
}

// What a program prints without end is kept to its first and last megabyte, with the count of
// what lay between; lines are handed out cut to a bound, and a flood of bare carriage returns
// hands out nothing.
TEST(LinuxPlatform, RunKeepsOutputWithinBounds) {
  testing::TempDir dir;
  std::size_t lines = 0, longest = 0;
  const ProcessWatch watch{[&](std::string_view line) {
                             ++lines;
                             longest = std::max(longest, line.size());
                           },
                           nullptr};
  const auto run = LinuxPlatform().run_watched(
      "sh",
      {"-c",
       "printf start; head -c 50000000 /dev/zero | tr '\\0' x; printf 'end\\n';"
       "head -c 20000000 /dev/zero | tr '\\0' '\\r' >&2"},
      dir.path(), {}, watch);
  ASSERT_TRUE(std::holds_alternative<ProcessOutput>(run)) << std::get<StartError>(run).message;
  const ProcessOutput& output = std::get<ProcessOutput>(run);
  const std::string marker = "\n[... " + std::to_string(50000009 - 2 * CappedText::kDefaultPart) +
                             " bytes of output dropped ...]\n";
  EXPECT_EQ(output.stdout_text.size(), 2 * CappedText::kDefaultPart + marker.size());
  EXPECT_TRUE(output.stdout_text.starts_with("startxxx"));
  EXPECT_NE(output.stdout_text.find(marker), std::string::npos);
  EXPECT_TRUE(output.stdout_text.ends_with("xxxend\n"));
  EXPECT_EQ(output.stderr_text.size(),
            2 * CappedText::kDefaultPart +
                std::string("\n[... 17902848 bytes of output dropped ...]\n").size());
  EXPECT_EQ(lines, 1u);
  EXPECT_EQ(longest, LineSplitter::kMaxLine +
                         std::string(" [... 49983624 more bytes of this line left out]").size());
}

// The host blocks its stop signals in every thread (StopRequests); the programs it starts must
// not inherit that, or they would ignore the SIGTERM meant to end them. Nor may they inherit a
// descriptor the host opened without close-on-exec.
TEST(LinuxPlatform, ProgramsStartWithNoSignalBlockedAndNoStrayDescriptor) {
  testing::TempDir dir;
  const LinuxPlatform platform;
  const testing::HostLikeThread host_like;
  const std::string report = "grep SigBlk /proc/self/status; ls /proc/self/fd | wc -l";

  const auto run = platform.run("sh", {"-c", report}, dir.path(), {});
  ASSERT_TRUE(std::holds_alternative<ProcessOutput>(run));
  // 0, 1, 2 and the one ls opens to read the folder.
  EXPECT_EQ(std::get<ProcessOutput>(run).stdout_text, "SigBlk:\t0000000000000000\n4\n");

  ASSERT_EQ(platform.start_detached("sh", {"-c", "(" + report + ") > part && mv part report"},
                                    dir.path()),
            std::nullopt);
  EXPECT_EQ(testing::await_file(dir.path() / "report"), "SigBlk:\t0000000000000000\n4\n");
}

}  // namespace
}  // namespace volmar
