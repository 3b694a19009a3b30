// Where a preview's time goes on the host, for the worked example at 256 x 256: each step of
// the worker's work timed in this process, then the same through the worker process, then the
// command with its answer text; and, given an animated shader, where one of its frames at the
// program's default output size goes. Prints medians in milliseconds; never fails on a figure.
//   volmar_preview_bench <worker> <shader.hlsl> [runs] [animated.hlsl]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/command_table.h"
#include "core/preview_command.h"
#include "preview/hlsl_compiler.h"
#include "preview/spirv_literals.h"
#include "preview/spirv_scan.h"
#include "preview/vulkan_runner.h"
#include "preview/worker_preview.h"
#include "tests/test_support.h"

namespace {

using namespace volmar;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kSide = 256;

double since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A value unique to this run of the benchmark, so that neither our cache nor the driver's
// shader cache on disk has seen it: six digits, all of which a 32-bit float keeps.
std::string unique_value(int run) {
  static const auto seed = Clock::now().time_since_epoch().count() / 1000 % 500000;
  char value[16];
  std::snprintf(value, sizeof value, "0.%06d", static_cast<int>(100000 + (seed + run) % 900000));
  return value;
}

// The shader with its blue constant replaced.
std::string with_blue(const std::string& hlsl, const std::string& blue) {
  std::string changed = hlsl;
  if (const auto at = changed.find("0.5"); at != std::string::npos) changed.replace(at, 3, blue);
  return changed;
}

// A new value: the same shape, which shares its pipeline.
std::string new_value(const std::string& hlsl, int run) {
  return with_blue(hlsl, unique_value(run));
}

// A new shape: the value inside a constant vector, which stays in the shader's code.
std::string new_shape(const std::string& hlsl, int run) {
  return with_blue(hlsl, "float4(" + unique_value(run) + ", 1.0, 2.0, 3.0)[_thread_x % 4]");
}

template <typename T>
T must(std::variant<T, std::string> result) {
  if (auto* message = std::get_if<std::string>(&result)) {
    std::fprintf(stderr, "preview failed: %s\n", message->c_str());
    std::exit(1);
  }
  return std::get<T>(std::move(result));
}

// The worker's steps in this process for new shapes: compile, lift the literals, make the
// pipeline, dispatch (the driver compiles on first use) and read back, and again.
void time_steps(const std::string& hlsl, int runs) {
  preview::HlslCompiler compiler;
  preview::VulkanRunner runner;
  if (auto unavailable = runner.ensure_device()) {
    std::fprintf(stderr, "%s\n", unavailable->c_str());
    std::exit(1);
  }
  std::vector<double> compile, lift, pipeline, first_run, rerun;
  for (int run = 0; run < runs; ++run) {
    const std::string text = new_shape(hlsl, run);
    auto start = Clock::now();
    const auto spirv = must(compiler.compile(text));
    compile.push_back(since(start));
    start = Clock::now();
    const auto lifted = preview::lift_literals(spirv, preview::VulkanRunner::kPushWords);
    lift.push_back(since(start));
    start = Clock::now();
    const auto layout = must(preview::scan_spirv(lifted.shape));
    preview::Pipeline* made = must(runner.add(text, lifted.shape, layout, lifted.values.size()));
    pipeline.push_back(since(start));
    start = Clock::now();
    must(runner.run(*made, lifted.values, kSide, kSide));
    first_run.push_back(since(start));
    start = Clock::now();
    must(runner.run(*made, lifted.values, kSide, kSide));
    rerun.push_back(since(start));
  }
  std::printf(
      "in process, new shapes: compile %.2f, lift literals %.3f, pipeline %.2f, first dispatch "
      "and read-back %.2f, again %.2f\n",
      median(compile), median(lift), median(pipeline), median(first_run), median(rerun));
}

std::vector<double> timed(int runs, const std::function<void(int)>& body) {
  std::vector<double> millis;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    body(run);
    millis.push_back(since(start));
  }
  return millis;
}

// One frame of an animated shader at 800 x 600, each at a new time: the dispatch and read-back
// in this process, then through the worker, then the command with its answer.
void time_frames(const std::filesystem::path& worker, const std::string& hlsl, int runs) {
  constexpr std::uint32_t kWidth = 800, kHeight = 600;
  preview::HlslCompiler compiler;
  preview::VulkanRunner runner;
  const auto lifted =
      preview::lift_literals(must(compiler.compile(hlsl)), preview::VulkanRunner::kPushWords);
  preview::Pipeline* made = must(runner.add(
      hlsl, lifted.shape, must(preview::scan_spirv(lifted.shape)), lifted.values.size()));
  must(runner.run(*made, lifted.values, kWidth, kHeight));
  const auto dispatch = timed(runs, [&](int run) {
    must(runner.run(*made, lifted.values, kWidth, kHeight, {.time = run * 0.05f}));
  });

  WorkerPreview preview(worker);
  must(preview.render("", hlsl, kWidth, kHeight));
  const auto through = timed(runs, [&](int run) {
    must(preview.render("", hlsl, kWidth, kHeight, {.time = run * 0.05f}));
  });

  CommandTable table;
  register_preview_command(table, preview);
  std::size_t size = 0;
  const auto command = [&](bool as_text) {
    return timed(runs, [&](int run) {
      const Json args = {
          {"hlsl", hlsl}, {"width", kWidth}, {"height", kHeight}, {"time", run * 0.05}};
      Outcome outcome = table.call("preview_shader", args);
      if (!outcome.ok) std::exit(1);
      if (as_text) size = std::move(outcome).value_as_text().dump().size();
    });
  };
  const auto bytes = command(false);
  const auto text = command(true);
  std::printf(
      "animated frame %ux%u: dispatch and read-back in process %.2f, through the worker %.2f, "
      "command answering bytes %.2f, as JSON text (%zu bytes) %.2f\n",
      kWidth, kHeight, median(dispatch), median(through), median(bytes), size, median(text));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: volmar_preview_bench <worker> <shader.hlsl> [runs] [animated.hlsl]\n");
    return 2;
  }
  const std::string hlsl = testing::read_text(argv[2]);
  const int runs = argc > 3 ? std::atoi(argv[3]) : 20;
  double load[1] = {0};
  getloadavg(load, 1);
  std::printf("preview on the host, worked example %ux%u, medians of %d runs in ms (load %.1f)\n",
              kSide, kSide, runs, load[0]);
  time_steps(hlsl, runs);

  WorkerPreview preview(argv[1]);
  must(preview.render("", hlsl, kSide, kSide));  // starts the worker
  const auto shapes = timed(
      runs, [&](int run) { must(preview.render("", new_shape(hlsl, runs + run), kSide, kSide)); });
  const auto values = timed(
      runs, [&](int run) { must(preview.render("", new_value(hlsl, runs + run), kSide, kSide)); });
  const auto cached = timed(runs, [&](int) { must(preview.render("", hlsl, kSide, kSide)); });
  std::printf("through the worker: new shape %.2f, new value %.2f, text seen before %.2f\n",
              median(shapes), median(values), median(cached));

  CommandTable table;
  register_preview_command(table, preview);
  const Json args = {{"hlsl", hlsl}, {"width", kSide}, {"height", kSide}};
  std::string text;
  const auto command = timed(runs, [&](int) {
    Outcome outcome = table.call("preview_shader", args);
    if (!outcome.ok) std::exit(1);
    text = std::move(outcome).value_as_text().dump(-1, ' ', false, Json::error_handler_t::replace);
  });
  std::printf("command preview_shader with its answer text (%zu bytes), cached: %.2f\n",
              text.size(), median(command));
  if (argc > 4) time_frames(argv[1], testing::read_text(argv[4]), runs);
  return 0;
}
