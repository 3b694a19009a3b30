// Host overhead of compile_project: ten generated files, a fake cargo that only creates
// the executable. Prints the median of the runs in milliseconds.
//   volmar_compile_bench [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/commands.h"
#include "core/records.h"
#include "tests/test_support.h"

int main(int argc, char** argv) {
  using namespace volmar;
  const int runs = argc > 1 ? std::atoi(argv[1]) : 30;

  testing::TempDir root;
  testing::TestPlatform platform(root.path());
  const auto fake_bin = root.path() / "fake-bin";
  // The fake reads the name from Cargo.toml in its working folder and writes
  // target/release/bench_app, so no real build time enters the figures.
  testing::install_fake_program(fake_bin / "cargo", "build-manifest\n");
  testing::ScopedPath path(fake_bin);
  CommandTable table;
  register_commands(table, platform, nullptr);

  // The line must start with exactly name = " because the fake looks for that prefix, and the name
  // matches projectName below.
  std::vector<ProjectFile> files{{"Cargo.toml", "name = \"bench_app\"\n"}};
  // Nine sources of 4096 bytes each, which with the manifest makes ten files.
  for (int i = 1; i < 10; ++i) {
    files.push_back({"src/file" + std::to_string(i) + ".rs", std::string(4096, 'x')});
  }
  // Built once, ahead of the loop, so that making the JSON isn't timed.
  const Json args = {{"projectName", "bench_app"},
                     {"files", files},
                     {"outputDir", (root.path() / "out").string()}};

  std::vector<double> millis;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = table.call("compile_project", args);
    const auto end = std::chrono::steady_clock::now();
    // A command can answer and still report a failed build, so both are checked; the value is
    // looked at only when ok is true.
    if (!outcome.ok || outcome.value["success"] != true) {
      std::fprintf(stderr, "compile failed: %s %s\n", outcome.error.c_str(),
                   outcome.value.dump().c_str());
      return 1;
    }
    millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  // Sorting puts the minimum first and the maximum last. For 30 runs the median printed is index
  // 15, the upper of the two middle values.
  std::sort(millis.begin(), millis.end());
  std::printf(
      "compile_project, 10 files, fake cargo: median %.2f ms of %d runs (min %.2f, max %.2f)\n",
      millis[millis.size() / 2], runs, millis.front(), millis.back());
  return 0;
}
