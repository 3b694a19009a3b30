// The live preview end to end on the machine's Vulkan device (lavapipe on machines without a
// GPU): generated shaders (the code generator's worked example, preview_shaders/) run in the
// real worker and their pixels are checked exactly.
#include "preview/worker_preview.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <future>
#include <thread>

#include "preview/hlsl_compiler.h"
#include "preview/spirv_scan.h"
#include "preview/vulkan_runner.h"
#include "tests/test_support.h"

namespace volmar {
namespace {

using Rgba = std::array<int, 4>;
using namespace std::chrono_literals;

std::string shader(const std::string& name) {
  if (name == "worked_example") return testing::read_text(VOLMAR_WORKED_EXAMPLE);
  return testing::read_text(std::filesystem::path(VOLMAR_PREVIEW_SHADERS) / (name + ".hlsl"));
}

Rgba pixel(const PreviewImage& image, std::uint32_t x, std::uint32_t y) {
  const auto at = (std::size_t{y} * image.width + x) * 4;
  return {std::uint8_t(image.rgba[at]), std::uint8_t(image.rgba[at + 1]),
          std::uint8_t(image.rgba[at + 2]), std::uint8_t(image.rgba[at + 3])};
}

PreviewImage pixels(std::variant<PreviewImage, std::string> answer) {
  if (auto* message = std::get_if<std::string>(&answer)) ADD_FAILURE() << *message;
  auto* image = std::get_if<PreviewImage>(&answer);
  return image ? std::move(*image) : PreviewImage{};
}

std::string message(std::variant<PreviewImage, std::string> answer) {
  auto* text = std::get_if<std::string>(&answer);
  return text ? *text : "(pixels)";
}

class PreviewTest : public ::testing::Test {
 protected:
  WorkerPreview preview{VOLMAR_PREVIEW_WORKER, 1500ms};
};

// Red is x and green is y as floats, so they saturate from 1 on; blue 0.5 is 127.5, which the
// device rounds to the nearest: 128 (lavapipe; the D3D and Vulkan rules allow 127 too).
TEST_F(PreviewTest, WorkedExampleCoversEveryPixelOfASizeThatIsNoMultipleOfTheGroup) {
  const PreviewImage image = pixels(preview.render("1", shader("worked_example"), 13, 5));
  ASSERT_EQ(image.width, 13u);
  ASSERT_EQ(image.height, 5u);
  ASSERT_EQ(image.rgba.size(), 13u * 5 * 4);
  EXPECT_EQ(pixel(image, 0, 0), (Rgba{0, 0, 128, 255}));
  for (std::uint32_t y = 0; y < 5; ++y) {
    for (std::uint32_t x = 0; x < 13; ++x) {
      EXPECT_EQ(pixel(image, x, y), (Rgba{x ? 255 : 0, y ? 255 : 0, 128, 255})) << x << "," << y;
    }
  }
}

// Constants, every Convert kind, make_uvec2 and make_float4 (Vector) and make_color (Color):
// row 1 is make_color(int_to_float(1), uint_to_float(float_to_uint(0.75)), 0.25, 1);
// (1, 0) is make_float4(0.2, uint_to_float(1), 0.6, 1) written at make_uvec2(1, 0); nothing
// writes (0, 0), which stays transparent black.
TEST_F(PreviewTest, NodeKindsGiveHandComputedPixels) {
  const PreviewImage image = pixels(preview.render("1", shader("node_kinds"), 2, 2));
  EXPECT_EQ(pixel(image, 0, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(pixel(image, 1, 0), (Rgba{51, 255, 153, 255}));
  EXPECT_EQ(pixel(image, 0, 1), (Rgba{255, 0, 64, 255}));  // 0.25 * 255 = 63.75
  EXPECT_EQ(pixel(image, 1, 1), (Rgba{255, 0, 64, 255}));
}

TEST_F(PreviewTest, CachedShaderFollowsANewSize) {
  const std::string hlsl = shader("worked_example");
  EXPECT_EQ(pixels(preview.render("1", hlsl, 1, 1)).rgba, std::string("\0\0\x80\xff", 4));
  const PreviewImage bigger = pixels(preview.render("1", hlsl, 300, 2));
  EXPECT_EQ(pixel(bigger, 299, 1), (Rgba{255, 255, 128, 255}));
}

// Texts that differ only in a value share one pipeline; each still draws its own value.
TEST_F(PreviewTest, EachValueOfTheSameGraphDrawsItsOwnPixels) {
  const std::string hlsl = shader("worked_example");
  for (const auto& [blue, expected] : {std::pair{"0.25", 64}, {"0.75", 191}, {"0.5", 128}}) {
    std::string changed = hlsl;
    changed.replace(changed.find("0.5"), 3, blue);
    EXPECT_EQ(pixel(pixels(preview.render("1", changed, 2, 2)), 1, 0),
              (Rgba{255, 0, expected, 255}))
        << blue;
  }
}

// The frame's inputs as the code generator declares them, at b0 beside the output at u0: each
// request's values reach the shader, and a request without them reads time 0.
TEST_F(PreviewTest, FrameInputsReachTheConstantBuffer) {
  const std::string hlsl = R"(RWTexture2D<float4> outputBuffer : register(u0);
cbuffer FrameInputs : register(b0)
{
    float _time;
    uint _frame;
    float2 _mouse;
};
[numthreads(8, 8, 1)]
void CSMain(uint3 DTid : SV_DispatchThreadID)
{
    outputBuffer[DTid.xy] = float4(_time / 4.0, (float)_frame / 255.0, _mouse / 255.0);
}
)";
  for (const auto& [frame, expected] :
       {std::pair{FrameInputs{1.0f, 7, 10.0f, 200.0f}, Rgba{64, 7, 10, 200}},
        {FrameInputs{3.0f, 8, 0.0f, 255.0f}, Rgba{191, 8, 0, 255}},
        {FrameInputs{}, Rgba{0, 0, 0, 0}}}) {
    EXPECT_EQ(pixel(pixels(preview.render("1", hlsl, 2, 2, frame)), 1, 1), expected) << frame.time;
  }
}

// A generated While Loop whose condition always holds stops at its cap and says so; the same
// shader with a loop that ends does not, nor does a shader without loops after it. lavapipe ends
// every loop after 65,535 iterations on its own, before the cap of 65,536, so the fixture's cap is
// lowered to 1,000 here; a GPU runs the generated text as it is.
TEST_F(PreviewTest, ALoopThatReachesItsCapIsReported) {
  std::string endless = shader("endless_while");
  endless.replace(endless.find("== 65536"), 8, "== 1000");
  std::string ending = endless;
  ending.replace(ending.find("if (!true)"), 10, "if (!false)");
  EXPECT_TRUE(pixels(preview.render("1", endless, 9, 9)).loop_cap_reached);
  const PreviewImage ended = pixels(preview.render("1", ending, 9, 9));
  EXPECT_FALSE(ended.loop_cap_reached);
  EXPECT_EQ(pixel(ended, 8, 8), (Rgba{255, 0, 0, 255}));
  EXPECT_TRUE(pixels(preview.render("1", endless, 2, 2)).loop_cap_reached);
  EXPECT_FALSE(pixels(preview.render("1", shader("worked_example"), 2, 2)).loop_cap_reached);
}

TEST_F(PreviewTest, ShadersThatCannotRunAnswerWhy) {
  std::string no_entry = shader("worked_example");
  no_entry.replace(no_entry.find("CSMain"), 6, "Main");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"float4 x = ;", "Shader failed to compile:\nERROR: "},
      {no_entry, "Shader failed to compile:\nEntry point not found: CSMain"},
      {"[numthreads(8, 8, 1)] void CSMain() {}",
       "Shader cannot be previewed: it has no RWTexture2D output at register u0"},
  };
  for (const auto& [hlsl, expected] : cases) {
    EXPECT_TRUE(message(preview.render("1", hlsl, 4, 4)).starts_with(expected)) << hlsl;
  }
  // The worker is still there and still right.
  EXPECT_EQ(pixel(pixels(preview.render("1", shader("worked_example"), 2, 2)), 1, 1),
            (Rgba{255, 255, 128, 255}));
}

TEST_F(PreviewTest, EndlessShaderIsStoppedAndTheNextPreviewRuns) {
  pixels(preview.render("1", shader("worked_example"), 1, 1));  // the worker has started
  const pid_t first_worker = preview.worker_pid();
  EXPECT_EQ(message(preview.render("1", shader("endless_loop"), 64, 64)),
            "Preview stopped: the shader ran longer than 1500 ms");
  EXPECT_EQ(preview.worker_pid(), 0);
  EXPECT_EQ(testing::zombie_children(), 0);
  EXPECT_EQ(pixel(pixels(preview.render("1", shader("worked_example"), 2, 2)), 0, 0),
            (Rgba{0, 0, 128, 255}));
  EXPECT_NE(preview.worker_pid(), first_worker);
}

// While one slate's endless shader holds the device, a second request of slate 2 gives way to a
// third one at once, and the third runs once the device is free.
TEST_F(PreviewTest, NewerRequestOfASlateSupersedesTheWaitingOne) {
  pixels(preview.render("1", shader("worked_example"), 1, 1));
  auto busy = std::async(std::launch::async,
                         [&] { return preview.render("1", shader("endless_loop"), 64, 64); });
  while (!preview.running_request()) std::this_thread::yield();
  auto older = std::async(std::launch::async,
                          [&] { return preview.render("2", shader("worked_example"), 1, 1); });
  while (preview.waiting_requests() != 1) std::this_thread::yield();
  auto newer = std::async(std::launch::async,
                          [&] { return preview.render("2", shader("worked_example"), 2, 1); });
  // Answered while the endless shader still holds the device.
  EXPECT_EQ(message(older.get()), kPreviewSuperseded);
  EXPECT_TRUE(preview.running_request());
  EXPECT_EQ(pixels(newer.get()).width, 2u);
  EXPECT_EQ(message(busy.get()), "Preview stopped: the shader ran longer than 1500 ms");
}

// Layouts a Vulkan driver does not survive are refused with a message, and the worker lives on.
TEST_F(PreviewTest, BindingsTheDeviceCannotTakeAreRefused) {
  const std::string output = "RWTexture2D<float4> outputBuffer : register(u0);\n";
  const std::string body =
      "[numthreads(8, 8, 1)] void CSMain(uint3 id : SV_DispatchThreadID) {\n"
      "  outputBuffer[id.xy] = float4(input.Load(int3(0, 0, 0)).x, 0, 0, 1);\n}\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {output + "Texture2D<float4> input : register(t0);\n" + body,
       "Shader cannot be previewed: two resources share binding 0 of register space 0"},
  };
  for (const auto& [hlsl, expected] : cases) {
    EXPECT_TRUE(message(preview.render("1", hlsl, 4, 4)).starts_with(expected))
        << message(preview.render("1", hlsl, 4, 4));
  }
  EXPECT_EQ(pixel(pixels(preview.render("1", shader("worked_example"), 2, 2)), 1, 1),
            (Rgba{255, 255, 128, 255}));
}

// One descriptor set per register space up to the highest: past the device's limit the
// pipeline is refused before the driver sees it.
TEST(PreviewLimits, ARegisterSpacePastTheDevicesLimitIsRefused) {
  const preview::HlslCompiler compiler;
  preview::VulkanRunner runner;
  const auto spirv = std::get<preview::Spirv>(compiler.compile(shader("worked_example")));
  auto layout = std::get<preview::ShaderLayout>(preview::scan_spirv(spirv));
  layout.resources.push_back({4000000, 0, preview::ResourceKind::kSampledImage});
  const auto made = runner.add("key", spirv, layout, 0);
  ASSERT_TRUE(std::holds_alternative<std::string>(made));
  EXPECT_TRUE(std::get<std::string>(made).starts_with(
      "Shader cannot be previewed: register space 4000000 is past this device's limit of "))
      << std::get<std::string>(made);
}

// A worker that died while no request ran is started anew by the next request.
TEST_F(PreviewTest, AWorkerThatDiedWhileIdleIsStartedAnew) {
  pixels(preview.render("1", shader("worked_example"), 1, 1));
  const pid_t first_worker = preview.worker_pid();
  kill(first_worker, SIGKILL);
  // Ended, every thread of it (a zombie until the preview reaps it).
  for (std::string status; status.find("State:\tZ") == std::string::npos ||
                           status.find("Threads:\t1\n") == std::string::npos;) {
    status = testing::read_text("/proc/" + std::to_string(first_worker) + "/status");
  }
  EXPECT_EQ(pixel(pixels(preview.render("1", shader("worked_example"), 2, 2)), 0, 0),
            (Rgba{0, 0, 128, 255}));
  EXPECT_NE(preview.worker_pid(), first_worker);
  EXPECT_EQ(testing::zombie_children(), 0);
}

// A few bytes of HLSL can ask for gigabytes; the worker is ended at its memory limit.
TEST(PreviewLimits, AShaderPastTheMemoryLimitEndsItsWorker) {
  WorkerPreview preview{VOLMAR_PREVIEW_WORKER, 20s, std::size_t{400} << 20};
  const std::string hungry =
      "RWTexture2D<float4> outputBuffer : register(u0);\n"
      "[numthreads(1, 1, 1)] void CSMain(uint3 id : SV_DispatchThreadID) {\n"
      "  float big[268435456];\n"
      "  for (uint i = 0; i < 268435456; i += 1024) big[i] = i;\n"
      "  outputBuffer[id.xy] = float4(big[id.x * 4096], 0, 0, 1);\n}\n";
  EXPECT_EQ(message(preview.render("1", hungry, 1, 1)),
            "Preview stopped: the shader needed more than 400 MiB of memory");
  EXPECT_EQ(preview.worker_pid(), 0);
  EXPECT_EQ(pixels(preview.render("1", shader("worked_example"), 1, 1)).width, 1u);
}

// While one request runs, only a few may wait; more are answered at once.
TEST_F(PreviewTest, OnlyAFewRequestsWait) {
  pixels(preview.render("1", shader("worked_example"), 1, 1));
  auto busy = std::async(std::launch::async,
                         [&] { return preview.render("1", shader("endless_loop"), 64, 64); });
  while (!preview.running_request()) std::this_thread::yield();
  std::vector<std::future<std::variant<PreviewImage, std::string>>> waiting;
  for (std::size_t i = 0; i < WorkerPreview::kMaxWaiting; ++i) {
    while (preview.waiting_requests() != i) std::this_thread::yield();
    waiting.push_back(std::async(
        std::launch::async, [&] { return preview.render("", shader("worked_example"), 1, 1); }));
  }
  while (preview.waiting_requests() != WorkerPreview::kMaxWaiting) std::this_thread::yield();
  EXPECT_EQ(message(preview.render("", shader("worked_example"), 1, 1)), kPreviewBusy);
  EXPECT_EQ(message(busy.get()), "Preview stopped: the shader ran longer than 1500 ms");
  for (auto& each : waiting) EXPECT_EQ(pixels(each.get()).width, 1u);
}

// A waiting request whose caller left is answered at its turn without running, and the turn
// goes on to the next.
TEST(PreviewQueue, AWaitingRequestWhoseCallerLeftIsNotRun) {
  // The running request ends when the test ends its worker, not at a time limit.
  WorkerPreview preview{VOLMAR_PREVIEW_WORKER, 1h};
  pixels(preview.render("1", shader("worked_example"), 1, 1));
  auto busy = std::async(std::launch::async,
                         [&] { return preview.render("1", shader("endless_loop"), 64, 64); });
  while (!preview.running_request()) std::this_thread::yield();
  const CallerGone left = [] { return true; };
  std::vector<std::future<std::variant<PreviewImage, std::string>>> abandoned;
  for (std::size_t i = 0; i < 3; ++i) {
    abandoned.push_back(std::async(std::launch::async, [&] {
      return preview.render("", shader("worked_example"), 1, 1, {}, left);
    }));
    while (preview.waiting_requests() != i + 1) std::this_thread::yield();
  }
  auto staying = std::async(std::launch::async,
                            [&] { return preview.render("2", shader("worked_example"), 1, 1); });
  while (preview.waiting_requests() != 4) std::this_thread::yield();
  kill(preview.worker_pid(), SIGKILL);
  EXPECT_EQ(message(busy.get()), "Preview failed: the preview worker ended unexpectedly");
  EXPECT_EQ(pixels(staying.get()).width, 1u);
  for (auto& each : abandoned) EXPECT_EQ(message(each.get()), kPreviewCallerGone);
  EXPECT_EQ(preview.requests_run(), 3u);
}

// The worker inherits neither the host's blocked stop signals nor its stray descriptors.
TEST(PreviewLimits, TheWorkerStartsWithNoSignalBlockedAndNoStrayDescriptor) {
  const testing::HostLikeThread host_like;
  {
    WorkerPreview preview{VOLMAR_PREVIEW_WORKER};
    pixels(preview.render("1", shader("worked_example"), 1, 1));
    const std::string proc = "/proc/" + std::to_string(preview.worker_pid());
    EXPECT_NE(testing::read_text(proc + "/status").find("SigBlk:\t0000000000000000\n"),
              std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd")) {
      std::error_code ec;
      EXPECT_NE(std::filesystem::read_symlink(entry.path(), ec).string(), host_like.stray_name);
    }
  }
}

TEST(PreviewWithoutWorker, AnswersUnavailable) {
  WorkerPreview preview("/nonexistent/volmar-preview");
  EXPECT_EQ(message(preview.render("1", "x", 1, 1)),
            "preview unavailable: cannot start /nonexistent/volmar-preview: No such file or "
            "directory");
}

}  // namespace
}  // namespace volmar
