#include "core/shader_check.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>

#include "core/commands.h"
#include "tests/test_support.h"

namespace volmar {
namespace {

namespace fs = std::filesystem;

Json diagnostic(const std::string& file, int line, int column, const std::string& severity,
                const std::string& text) {
  return {
      {"file", file}, {"line", line}, {"column", column}, {"severity", severity}, {"text", text}};
}

class ShaderCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { register_commands(table, platform, nullptr); }

  Outcome check(const Json& files) { return table.call("check_shaders", {{"files", files}}); }
  static Json file(const std::string& path, const std::string& content) {
    return {{"path", path}, {"content", content}};
  }

  testing::TempDir root;
  testing::TestPlatform platform{root.path()};
  fs::path fake_bin = root.path() / "fake-bin";
  CommandTable table;
};

// Shell-script compilers (one answering by the file it is given) and Linux's own
// glslangValidator.
#ifndef _WIN32
using testing::write_script;

// A complete shader as the generator writes it, with `statement` as its body.
std::string shader_with(const std::string& statement) {
  return "RWTexture2D<float4> outputBuffer : register(u0);\n"
         "\n"
         "[numthreads(8, 8, 1)]\n"
         "void CSMain(uint3 DTid : SV_DispatchThreadID)\n"
         "{\n"
         "    " +
         statement +
         "\n"
         "}\n";
}

TEST_F(ShaderCheckTest, UsesTheInstallationsDxcFirstAndReadsItsMessages) {
  // Complains about files holding "BAD"; records how it was called.
  const std::string fake_dxc = "echo \"$*\" >> '" + (root.path() / "dxc-calls").string() +
                               "'\n"
                               "if grep -q BAD \"$5\"; then\n"
                               "  echo \"$5:6:12: error: use of undeclared identifier 'BAD'\" >&2\n"
                               "  echo '    float x = BAD;' >&2\n"
                               "  echo '              ^' >&2\n"
                               "  echo \"$5:7:1: warning: implicit truncation\" >&2\n"
                               "  exit 1\n"
                               "fi\n";
  write_script(platform.install_dir() / "compiler" / "dxc", fake_dxc);
  write_script(fake_bin / "dxc", "echo 'the one on the search path' >&2; exit 9\n");
  testing::ScopedPath path(fake_bin);

  const Outcome outcome = check(Json::array({file("shaders/a.hlsl", shader_with("float x = BAD;")),
                                             file("shaders/b.hlsl", shader_with(""))}));
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(
      outcome.value.dump(),
      Json({{"compiler", "dxc"},
            {"diagnostics",
             {diagnostic("shaders/a.hlsl", 6, 12, "error", "use of undeclared identifier 'BAD'"),
              diagnostic("shaders/a.hlsl", 7, 1, "warning", "implicit truncation")}}})
          .dump());
  EXPECT_EQ(testing::read_text(root.path() / "dxc-calls"),
            "-T cs_6_0 -E CSMain ./shaders/a.hlsl -Fo check.out\n"
            "-T cs_6_0 -E CSMain ./shaders/b.hlsl -Fo check.out\n");
  EXPECT_TRUE(fs::is_empty(platform.temp_dir()));  // the scratch folder is gone
}

// A compiler that never ends is stopped with everything it started once the check's time is
// up; it runs under the memory limit; a file named like an option is read as a file.
TEST_F(ShaderCheckTest, CompilersRunWithinLimitsAndFileNamesAreNeverOptions) {
  const fs::path child_pid = root.path() / "child.pid";
  write_script(fake_bin / "dxc",
               "echo \"$5 $(ulimit -v)\" >> '" + (root.path() / "dxc-calls").string() +
                   "'\nif [ \"$5\" = ./slow.hlsl ]; then sleep 600 & echo $! > '" +
                   child_pid.string() + "'; wait; fi\n");
  testing::ScopedPath path(fake_bin);
  const std::size_t memory = std::size_t{512} << 20;

  // The check's time counts from its start, so the quick compilers run in a check of their own:
  // a loaded machine must not spend the slow one's time on them.
  const Outcome options =
      check_shaders(platform, {{"-v", ""}, {"--help", ""}}, {std::chrono::minutes(5), memory});
  ASSERT_TRUE(options.ok) << options.error;
  EXPECT_EQ(options.value["diagnostics"], Json::array());
  // Time enough for the slow compiler to start its child on a loaded machine; the check waits
  // it out.
  const Outcome outcome = check_shaders(platform, {{"slow.hlsl", ""}, {"after.hlsl", ""}},
                                        {std::chrono::seconds(2), memory});
  ASSERT_TRUE(outcome.ok) << outcome.error;
  const Json stopped = diagnostic("slow.hlsl", 0, 0, "error",
                                  "The shader compiler was stopped: it ran past its time limit");
  EXPECT_EQ(outcome.value["diagnostics"][0], stopped);
  // Past the time every later file is stopped at once.
  EXPECT_EQ(outcome.value["diagnostics"][1]["file"], "after.hlsl");
  const std::string calls = "./-v 524288\n./--help 524288\n./slow.hlsl 524288\n";
  EXPECT_EQ(testing::read_text(root.path() / "dxc-calls").substr(0, calls.size()), calls);
  std::string child = testing::read_text(child_pid);
  child.erase(child.find('\n'));
  EXPECT_FALSE(fs::exists("/proc/" + child + "/cmdline") &&
               testing::read_text("/proc/" + child + "/cmdline").starts_with("sleep"));
  EXPECT_EQ(testing::zombie_children(), 0);
  EXPECT_TRUE(fs::is_empty(platform.temp_dir()));
}

// A compiler printing without end: what is read, kept and answered stays bounded.
TEST_F(ShaderCheckTest, AFloodOfMessagesIsCapped) {
  write_script(
      fake_bin / "dxc",
      "yes \"$5:1:1: error: $(head -c 3000 /dev/zero | tr '\\0' e)\" | head -c 30000000 >&2;"
      "exit 1\n");
  testing::ScopedPath path(fake_bin);
  const Outcome outcome = check(Json::array({file("a.hlsl", "")}));
  ASSERT_TRUE(outcome.ok) << outcome.error;
  const Json& found = outcome.value["diagnostics"];
  ASSERT_EQ(found.size(), kMaxShaderDiagnostics);
  EXPECT_EQ(found[0]["text"], std::string(kMaxDiagnosticText, 'e') + " [...]");
  EXPECT_GT(outcome.value["omitted"], 0);
}

// While one check runs, of two that wait one gives way to the other at once (the older to the
// newer: which of the two came first is the threads' business).
TEST_F(ShaderCheckTest, OneCheckAtATimeAndAWaitingOneGivesWay) {
  const fs::path started = root.path() / "started", release = root.path() / "release";
  write_script(fake_bin / "dxc", "if [ \"$5\" = ./hold.hlsl ]; then touch '" + started.string() +
                                     "'; while [ ! -e '" + release.string() +
                                     "' ]; do sleep 0.05; done; fi\n");
  testing::ScopedPath path(fake_bin);
  auto holding =
      std::async(std::launch::async, [&] { return check(Json::array({file("hold.hlsl", "")})); });
  testing::await_file(started);
  std::future<Outcome> waiting[2];
  for (auto& each : waiting) {
    each = std::async(std::launch::async, [&] { return check(Json::array({file("a.hlsl", "")})); });
  }
  // One answers while the first check still holds its turn.
  std::optional<std::size_t> gave_way;
  while (!gave_way) {
    for (std::size_t i = 0; i < 2 && !gave_way; ++i) {
      if (waiting[i].wait_for(std::chrono::milliseconds(10)) == std::future_status::ready) {
        gave_way = i;
      }
    }
  }
  EXPECT_EQ(waiting[*gave_way].get().error, kShaderCheckSuperseded);
  testing::write_text(release, "");
  EXPECT_TRUE(holding.get().ok);
  const Outcome other = waiting[1 - *gave_way].get();
  EXPECT_TRUE(other.ok) << other.error;
}

TEST_F(ShaderCheckTest, FallsBackToGlslangAndPlacesItsMessages) {
  fs::create_directories(fake_bin);  // no dxc anywhere; the real glslangValidator in /usr/bin
  testing::ScopedPath path(fake_bin);

  const Outcome outcome = check(Json::array({
      file("shaders/fine.hlsl", shader_with("outputBuffer[DTid.xy] = float4(1, 0, 0, 1);")),
      file("shaders/typo.hlsl", shader_with("float4 c = float4(0, 1.0.0, 0, 1);")),
      file("shaders/unknown.hlsl", shader_with("float y = zz;")),
      file("shaders/no_entry.hlsl", "[numthreads(8, 8, 1)]\nvoid Main() {}\n"),
  }));
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(outcome.value["compiler"], "glslangValidator");
  std::map<std::string, std::vector<Json>> by_file;
  for (const Json& each : outcome.value["diagnostics"]) by_file[each["file"]].push_back(each);

  EXPECT_FALSE(by_file.contains("shaders/fine.hlsl"));
  // Every message of a line where parsing stopped carries that line's column.
  ASSERT_FALSE(by_file["shaders/typo.hlsl"].empty());
  for (const Json& each : by_file["shaders/typo.hlsl"]) {
    EXPECT_EQ(each["line"], 6);
    EXPECT_EQ(each["column"], 30);
    EXPECT_EQ(each["severity"], "error");
  }
  EXPECT_EQ(by_file["shaders/unknown.hlsl"].front(),
            diagnostic("shaders/unknown.hlsl", 6, 17, "error", "'zz' : unknown variable"));
  EXPECT_EQ(by_file["shaders/no_entry.hlsl"],
            std::vector<Json>{diagnostic("shaders/no_entry.hlsl", 0, 0, "error",
                                         "Entry point not found: CSMain")});
}
#endif

TEST_F(ShaderCheckTest, FailsWithoutAnyCompilerAndRefusesEscapingPaths) {
  fs::create_directories(fake_bin);
  testing::ScopedPath path(fake_bin, /*only=*/true);
  const Outcome none = check(Json::array({file("a.hlsl", "")}));
  EXPECT_FALSE(none.ok);
  EXPECT_TRUE(none.error.starts_with("No shader compiler found:\ndxc: ")) << none.error;
  EXPECT_NE(none.error.find("\nglslangValidator: "), std::string::npos) << none.error;

  EXPECT_EQ(check(Json::array({file("../a.hlsl", "")})).error, "Invalid file path: ../a.hlsl");
  EXPECT_TRUE(fs::is_empty(platform.temp_dir()));
}

TEST_F(ShaderCheckTest, AFailureWithoutReadableMessagesIsStillAnError) {
  testing::install_fake_program(fake_bin / "dxc", "exit 3\n");
  testing::install_fake_program(fake_bin / "glslangValidator", "out out of memory\nexit 2\n");
  for (const auto& [compiler, text] :
       {std::pair{"dxc", "The shader compiler failed with exit code 3"},
        std::pair{"glslangValidator", "out of memory"}}) {
    if (std::string(compiler) == "glslangValidator") {
      fs::remove(fake_bin / ("dxc" + platform.executable_suffix()));
    }
    testing::ScopedPath path(fake_bin);
    EXPECT_EQ(check(Json::array({file("a.hlsl", "")})).value["diagnostics"],
              Json::array({diagnostic("a.hlsl", 0, 0, "error", text)}))
        << compiler;
  }
}

TEST(ShaderMessages, ReadsDxcFormsAndSkipsItsContextLines) {
  const auto read = read_dxc_messages(
      "a.hlsl:3:4: fatal error: 'x.h' file not found\n"
      "#include \"x.h\"\n"
      "   ^\n"
      "a.hlsl:5:1: note: declared here\r\n"
      "error: validation errors\n",
      "shaders/a.hlsl");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(Json(read[0]), diagnostic("shaders/a.hlsl", 3, 4, "error", "'x.h' file not found"));
  EXPECT_EQ(Json(read[1]), diagnostic("shaders/a.hlsl", 0, 0, "error", "validation errors"));
}

}  // namespace
}  // namespace volmar
