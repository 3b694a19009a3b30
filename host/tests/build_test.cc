#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include <iostream>

#include "core/build_events.h"
#include "core/commands.h"
#include "core/records.h"
#include "tests/test_support.h"

namespace volmar {
namespace {

namespace fs = std::filesystem;
using testing::read_text;

// Reports what it was started with into the build directory, then builds target/release/<name>
// (the name taken from Cargo.toml), like a successful `cargo build --release`.
constexpr const char* kSucceedingCargo =
    "record cargo-run.txt\n"
    "build-manifest\n"
    "err Finished release\n";

class BuildTest : public ::testing::Test {
 protected:
  void SetUp() override { register_commands(table, platform, nullptr); }

  Outcome compile(const std::string& name, const Json& files, const std::string& build_id = "") {
    Json args{{"projectName", name}, {"files", files}, {"outputDir", output.string()}};
    if (!build_id.empty()) args["buildId"] = build_id;
    return table.call("compile_project", args);
  }
  // The lines of build `id` from `from` on, waiting up to the command's bound for one.
  Json events(const std::string& id, std::size_t from) {
    return table.call("build_events", {{"buildId", id}, {"from", from}}).value;
  }
  static Json files_of(const std::string& name) {
    return Json::array({{{"path", "Cargo.toml"}, {"content", "name = \"" + name + "\"\n"}},
                        {{"path", "src/main.rs"}, {"content", "fn main() {}\r\n"}},
                        {{"path", "shaders/a.hlsl"}, {"content", "// ü\n"}, {"extra", 1}}});
  }
  fs::path build_dir(const std::string& name) const {
    return platform.temp_dir() / ("quib_build_" + name);
  }
  std::string exe(const std::string& name) const { return name + platform.executable_suffix(); }
  void install_cargo(const std::string& script) {
    testing::install_fake_program(fake_bin / "cargo", script);
  }
  BuildResult result_of(const Outcome& outcome) {
    EXPECT_TRUE(outcome.ok) << outcome.error;
    return outcome.value.get<BuildResult>();
  }

  testing::TempDir root;
  testing::TestPlatform platform{root.path()};
  fs::path fake_bin = root.path() / "fake-bin";
  fs::path output = root.path() / "out" / "my folder";
  CommandTable table;
};

TEST_F(BuildTest, WritesFilesRunsCargoAndCopiesTheExecutable) {
  install_cargo(kSucceedingCargo);
  testing::ScopedPath path(fake_bin);
  fs::create_directories(build_dir("my_app") / "old");  // a previous build's leftovers

  const Outcome outcome = compile("my_app", files_of("my_app"));
  ASSERT_TRUE(outcome.ok) << outcome.error;
  const fs::path copied = output / exe("my_app");
  EXPECT_EQ(outcome.value.dump(), Json({{"success", true},
                                        {"exe_path", copied.string()},
                                        {"error", nullptr},
                                        {"output", "Compiling my_app\n\nFinished release\n"}})
                                      .dump());
  EXPECT_EQ(read_text(copied), "binary of my_app");

  // Same bytes in the build dir and in the source copy, each under its relative path.
  for (const fs::path& base : {build_dir("my_app"), output / "src"}) {
    EXPECT_EQ(read_text(base / "Cargo.toml"), "name = \"my_app\"\n");
    EXPECT_EQ(read_text(base / "src" / "main.rs"), "fn main() {}\r\n");
    EXPECT_EQ(read_text(base / "shaders" / "a.hlsl"), "// ü\n");
  }
  EXPECT_FALSE(fs::exists(build_dir("my_app") / "old"));
  // Cargo's products are gone once the executable is copied out; the sources stay.
  EXPECT_FALSE(fs::exists(build_dir("my_app") / "target"));
  EXPECT_EQ(read_text(build_dir("my_app") / "cargo-run.txt"),
            "args=build --release\ncwd=" + build_dir("my_app").string() +
                "\nhome=" + platform.install_dir().string() + "\nstdin=\n");
}

TEST_F(BuildTest, FailingCargoAnswersItsStandardErrorAndKeepsTheSourceCopy) {
  install_cargo("out partial\nerr error[E0425]: \\xff oops\nexit 101\n");
  testing::ScopedPath path(fake_bin);

  const BuildResult result = result_of(compile("app", files_of("app")));
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.exe_path, std::nullopt);
  // Bytes that are not UTF-8 arrive replaced, not dropped.
  EXPECT_EQ(result.error, "Compilation failed:\nerror[E0425]: \uFFFD oops\n");
  EXPECT_EQ(result.output, "partial\n\nerror[E0425]: \uFFFD oops\n");
  EXPECT_TRUE(fs::exists(output / "src" / "src" / "main.rs"));
  EXPECT_FALSE(fs::exists(output / exe("app")));
}

TEST_F(BuildTest, CargoThatLeavesNoExecutableIsABuildFailure) {
  install_cargo("out done\n");
  testing::ScopedPath path(fake_bin);

  const BuildResult result = result_of(compile("app", files_of("app")));
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.error, "Executable not found at " +
                              (build_dir("app") / "target" / "release" / exe("app")).string());
  EXPECT_EQ(result.output, "done\n\n");
}

TEST_F(BuildTest, MissingCargoFailsTheCommand) {
  fs::create_directories(fake_bin);
  testing::ScopedPath path(fake_bin, /*only=*/true);

  const Outcome outcome = compile("app", files_of("app"));
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.error.starts_with("Failed to run cargo: ")) << outcome.error;
  EXPECT_NE(outcome.error.find(testing::no_such_file_text()), std::string::npos) << outcome.error;
}

TEST_F(BuildTest, RefusesNamesAndPathsThatLeaveTheirFolderBeforeTouchingAnything) {
  install_cargo(kSucceedingCargo);
  testing::ScopedPath path(fake_bin);
  const Json good = Json::array({{{"path", "Cargo.toml"}, {"content", ""}}});
  for (const std::string name : {"", ".", "..", "../app", "a/b", "a\\b", "c:app"}) {
    EXPECT_EQ(compile(name, good).error, "Invalid project name: " + name);
  }
  for (const std::string file : {"/etc/passwd", "../x.rs", "src/../../x.rs", "src\\..\\x.rs",
                                 "\\x.rs", "C:/x.rs", "c:x.rs", ""}) {
    const Json files = Json::array({good[0], {{"path", file}, {"content", ""}}});
    EXPECT_EQ(compile("app", files).error, "Invalid file path: " + file);
  }
  // A path nested past any system's limit, or a name too long for a file name.
  std::string nested;
  while (nested.size() < 4001) nested += "abcdefghi/";
  nested.resize(4001);
  EXPECT_EQ(compile("app", Json::array({{{"path", nested}, {"content", ""}}})).error,
            "Invalid file path: " + nested);
  EXPECT_EQ(compile(std::string(201, 'n'), good).error,
            "Invalid project name: " + std::string(201, 'n'));
  // An output folder cut at a NUL, or resolved against the host's own working folder.
  for (const auto& [folder, message] : std::vector<std::pair<std::string, std::string>>{
           {output.string() + std::string("\0x", 2),
            "Invalid output folder (it holds a NUL character): " + output.string() + "\\0x"},
           {"relative/out", "The output folder must be an absolute path: relative/out"}}) {
    EXPECT_EQ(table
                  .call("compile_project",
                        {{"projectName", "app"}, {"files", good}, {"outputDir", folder}})
                  .error,
              message);
  }
  EXPECT_TRUE(fs::is_empty(platform.temp_dir()));
  EXPECT_FALSE(fs::exists(output));
}

TEST_F(BuildTest, ReportsFileSystemFailuresWithTheirPhrase) {
  install_cargo(kSucceedingCargo);
  testing::ScopedPath path(fake_bin);
  const auto file = [](const std::string& p) { return Json{{"path", p}, {"content", "x"}}; };

  EXPECT_TRUE(compile("app", Json::array({file("a"), file("a/b")}))
                  .error.starts_with("Failed to create dir for a/b: "));
  EXPECT_TRUE(compile("app", Json::array({file("c/d"), file("c")}))
                  .error.starts_with("Failed to write c: "));

  // The build dir is fine, but the source copy has a file where a folder must go.
  fs::create_directories(output / "src");
  testing::write_text(output / "src" / "blocked", "");
  EXPECT_TRUE(compile("app", Json::array({file("blocked/x")}))
                  .error.starts_with("Failed to create output dir for blocked/x: "));
  fs::create_directories(output / "src" / "taken");
  EXPECT_TRUE(compile("app", Json::array({file("taken")}))
                  .error.starts_with("Failed to write source taken: "));

  // A folder where the executable is to be copied.
  fs::create_directories(output / exe("app"));
  EXPECT_TRUE(compile("app", files_of("app")).error.starts_with("Failed to copy executable: "));

  fs::remove_all(output);
  fs::create_directories(output.parent_path());
  testing::write_text(output, "a file where the output folder belongs");
  EXPECT_TRUE(
      compile("app", files_of("app")).error.starts_with("Failed to create src output dir: "));

  platform.forget_executable();
  fs::remove(output);
  EXPECT_EQ(compile("app", files_of("app")).error,
            "Cannot determine Volmar installation directory");
}

TEST_F(BuildTest, BuildsOfOneNameWaitForEachOther) {
  // The fake cargo takes a marker folder while it runs; finding it taken means two builds
  // share the build directory at once.
  const fs::path marker = root.path() / "running";
  install_cargo("lock " + marker.string() + "\nsleep 200\nunlock " + marker.string() + "\n" +
                kSucceedingCargo);
  testing::ScopedPath path(fake_bin);

  auto first = std::async(std::launch::async, [&] { return compile("app", files_of("app")); });
  for (const Outcome& outcome : {compile("app", files_of("app")), first.get()}) {
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(outcome.value["success"], true) << outcome.value.dump();
  }
}

#ifndef _WIN32
using testing::is_running;
using testing::write_script;

// The successful cargo of kSucceedingCargo as a shell script, for the tests below that still
// fake cargo with shell scripts (background children, partial lines, process checks in /proc).
constexpr const char* kSucceedingCargoScript = R"sh(
{ echo "args=$*"; echo "cwd=$(pwd)"; echo "home=$VOLMAR_HOME"; echo "stdin=$(cat)"; } > cargo-run.txt
name=$(sed -n 's/^name = "\(.*\)"$/\1/p' Cargo.toml)
mkdir -p target/release
printf 'binary of %s' "$name" > "target/release/$name"
echo "Compiling $name"
echo "Finished release" >&2
)sh";

TEST_F(BuildTest, HandsOutCargosLinesAsTheyComeAndKeepsProgressBarsOutOfTheOutput) {
  write_script(fake_bin / "cargo", std::string(R"sh(
echo "progress=$CARGO_TERM_PROGRESS_WHEN" > progress-setting.txt
printf '   Compiling dep v1.0.0\n    Building [=>  ] 1/2: dep   \r' >&2
while [ ! -e go ]; do sleep 0.05; done
printf '    Building [===>] 2/2: app   \r    Finished release\n' >&2
)sh") + kSucceedingCargoScript);
  testing::ScopedPath path(fake_bin);

  auto build =
      std::async(std::launch::async, [&] { return compile("app", files_of("app"), "b-1"); });
  // The first lines arrive while cargo still runs (it waits for the test to go on).
  const Json first = events("b-1", 0);
  EXPECT_EQ(first["finished"], false);
  EXPECT_EQ(first["lines"][0], "   Compiling dep v1.0.0");
  testing::write_text(build_dir("app") / "go", "");
  const BuildResult result = result_of(build.get());
  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.output,
            "Compiling app\n\n   Compiling dep v1.0.0\n    Finished release\nFinished release\n");
  EXPECT_EQ(testing::read_text(build_dir("app") / "progress-setting.txt"), "progress=always\n");

  Json all = events("b-1", 0);
  EXPECT_EQ(all["finished"], true);
  EXPECT_EQ(all["lines"], Json::array({"   Compiling dep v1.0.0", "    Building [=>  ] 1/2: dep   ",
                                       "    Building [===>] 2/2: app   ", "    Finished release",
                                       "Compiling app", "Finished release"}));
  // Read to its end, the log is gone.
  EXPECT_EQ(table.call("build_events", {{"buildId", "b-1"}, {"from", 6u}}).error,
            "No build with id b-1");
}

TEST_F(BuildTest, CancelEndsCargoAndWhatItStartedAndLeavesNoExecutable) {
  const fs::path child_pid = root.path() / "child.pid";
  write_script(fake_bin / "cargo", "sleep 60 &\necho $! > '" + child_pid.string() +
                                       "'\necho '   Compiling slow v1.0.0' >&2\nsleep 60\n" +
                                       kSucceedingCargoScript);
  testing::ScopedPath path(fake_bin);
  fs::create_directories(output);
  testing::write_text(output / "app", "the previous build's program");

  auto build =
      std::async(std::launch::async, [&] { return compile("app", files_of("app"), "b-2"); });
  ASSERT_EQ(events("b-2", 0)["lines"], Json::array({"   Compiling slow v1.0.0"}));
  std::string child = testing::read_text(child_pid);
  child.erase(child.find('\n'));
  ASSERT_TRUE(is_running(child));

  const auto asked = std::chrono::steady_clock::now();
  EXPECT_TRUE(table.call("cancel_build", {{"buildId", "b-2"}}).ok);
  // Well within a second when the machine is idle (Cargo honours the SIGTERM); printed, not
  // bounded, since load stretches it.
  build.wait();
  std::cout << "cancel answered after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - asked)
                   .count()
            << " ms\n";
  const BuildResult result = result_of(build.get());
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.error, "Build cancelled");
  EXPECT_EQ(result.output, "\n   Compiling slow v1.0.0\n");
  EXPECT_FALSE(is_running(child));
  EXPECT_EQ(testing::zombie_children(), 0);
  EXPECT_EQ(testing::read_text(output / "app"), "the previous build's program");
  EXPECT_TRUE(fs::exists(output / "src" / "Cargo.toml"));
  EXPECT_EQ(events("b-2", 0)["finished"], true);
}

// A build queued behind another of its name answers a cancel at once and touches nothing; an
// id no build started under is refused clearly and remembered nowhere, so junk ids cannot push
// a running build out of the table.
TEST_F(BuildTest, CancelAnswersAQueuedBuildAtOnceAndKnowsOnlyStartedIds) {
  write_script(fake_bin / "cargo", "echo '   Compiling slow v1.0.0' >&2\nsleep 60\n");
  testing::ScopedPath path(fake_bin);
  auto running =
      std::async(std::launch::async, [&] { return compile("app", files_of("app"), "first"); });
  ASSERT_EQ(events("first", 0)["lines"], Json::array({"   Compiling slow v1.0.0"}));
  testing::write_text(output / "src" / "Cargo.toml", "the first build's");

  for (int i = 0; i < 40; ++i) {
    const std::string junk = "junk-" + std::to_string(i);
    EXPECT_EQ(table.call("cancel_build", {{"buildId", junk}}).error, "No build with id " + junk);
  }
  auto queued =
      std::async(std::launch::async, [&] { return compile("app", files_of("app"), "second"); });
  // Known once its compile_project has been read.
  while (!table.call("cancel_build", {{"buildId", "second"}}).ok) std::this_thread::yield();
  // Answered while the first build still runs.
  EXPECT_EQ(result_of(queued.get()).error, "Build cancelled");
  EXPECT_EQ(testing::read_text(output / "src" / "Cargo.toml"), "the first build's");

  EXPECT_TRUE(table.call("cancel_build", {{"buildId", "first"}}).ok);
  EXPECT_EQ(result_of(running.get()).error, "Build cancelled");

  for (const Json& id : {Json(""), Json("a/b"), Json(std::string(65, 'x')), Json(7)}) {
    EXPECT_TRUE(table.call("cancel_build", {{"buildId", id}})
                    .error.starts_with("Invalid arguments for cancel_build: "));
  }
  EXPECT_TRUE(table.call("build_events", {{"buildId", "x"}, {"from", -1}})
                  .error.starts_with("Invalid arguments"));
}

// A reused id shows only its own build's lines; while its build runs, the id is refused.
TEST_F(BuildTest, AReusedIdStartsAnEmptyLog) {
  install_cargo("err first build\n");
  testing::ScopedPath path(fake_bin);
  compile("app", files_of("app"), "same");
  install_cargo("err second build\n");
  compile("app", files_of("app"), "same");
  EXPECT_EQ(events("same", 0)["lines"], Json::array({"second build"}));

  write_script(fake_bin / "cargo", "echo running >&2\nsleep 60\n");
  auto running =
      std::async(std::launch::async, [&] { return compile("app", files_of("app"), "busy"); });
  ASSERT_EQ(events("busy", 0)["lines"], Json::array({"running"}));
  EXPECT_EQ(compile("other", files_of("other"), "busy").error,
            "A build with id busy is already running");
  EXPECT_TRUE(table.call("cancel_build", {{"buildId", "busy"}}).ok);
  EXPECT_EQ(result_of(running.get()).error, "Build cancelled");
}

// Output without bounds: a flood of lines, one endless line, bare carriage returns. What the
// page is answered and what the result carries stay within their caps and say what was left out.
TEST_F(BuildTest, OutputFloodsAreCappedAndSaySo) {
  write_script(fake_bin / "cargo",
               "seq 1 30000 >&2; head -c 20000000 /dev/zero | tr '\\0' '\\r';"
               "head -c 30000000 /dev/zero | tr '\\0' x >&2; exit 1\n");
  testing::ScopedPath path(fake_bin);
  const BuildResult result = result_of(compile("app", files_of("app"), "flood"));
  EXPECT_TRUE(result.error->starts_with("Compilation failed:\n1\n2\n"));
  EXPECT_NE(result.error->find(" bytes of output dropped ...]\n"), std::string::npos);
  EXPECT_LT(result.output.size(), 5u << 20);

  std::size_t from = 0, lines = 0;
  Json last;
  for (bool finished = false; !finished;) {
    const Json answer = events("flood", from);
    EXPECT_LE(answer["lines"].size(), BuildLog::kMaxLinesAnswered);
    lines += answer["lines"].size();
    if (!answer["lines"].empty()) last = answer["lines"].back();
    from = answer["next"];
    finished = answer["finished"];
  }
  EXPECT_EQ(lines, BuildLog::kMaxLines + 1);
  // 30,000 numbers and the long line, less those kept.
  EXPECT_EQ(last, "[... 20001 more lines of output not shown here ...]");
}

TEST_F(BuildTest, WritesNothingThroughLinksOrIntoSpecialFiles) {
  write_script(fake_bin / "cargo", kSucceedingCargoScript);
  testing::ScopedPath path(fake_bin);
  const fs::path outside = root.path() / "outside";
  fs::create_directories(outside);
  testing::write_text(outside / "victim", "untouched");
  const auto outside_untouched = [&] {
    EXPECT_EQ(read_text(outside / "victim"), "untouched");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), {}), 1);
  };

  // Links and a FIFO at files the build replaces, a link where the executable goes, a link
  // planted as the build directory: each is replaced or removed, never written through.
  fs::create_directories(output / "src");
  fs::create_symlink(outside / "victim", output / "src" / "Cargo.toml");
  ASSERT_EQ(mkfifo((output / "src" / "build.rs").c_str(), 0600), 0);
  fs::create_symlink(outside / "victim", output / "app");
  fs::create_directories(platform.temp_dir());
  fs::create_directory_symlink(outside, build_dir("app"));
  Json files = files_of("app");
  files.push_back({{"path", "build.rs"}, {"content", "fn main() {}"}});
  const BuildResult built = result_of(compile("app", files));
  EXPECT_TRUE(built.success) << built.output;
  EXPECT_EQ(read_text(output / "src" / "Cargo.toml"), "name = \"app\"\n");
  EXPECT_EQ(read_text(output / "src" / "build.rs"), "fn main() {}");
  EXPECT_EQ(read_text(output / "app"), "binary of app");
  EXPECT_NE(fs::status(output / "app").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_FALSE(fs::is_symlink(build_dir("app")));
  outside_untouched();

  // Links at folders on the way: refused with the step's phrase.
  fs::remove_all(output / "src" / "src");
  fs::create_directory_symlink(outside, output / "src" / "src");
  EXPECT_TRUE(compile("app", files_of("app"))
                  .error.starts_with("Failed to create output dir for src/main.rs: "));
  fs::remove_all(output / "src");
  fs::create_directory_symlink(outside, output / "src");
  EXPECT_TRUE(
      compile("app", files_of("app")).error.starts_with("Failed to create src output dir: "));
  outside_untouched();
}
#endif

}  // namespace
}  // namespace volmar
