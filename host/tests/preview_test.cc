// The live preview end to end on the machine's Vulkan device (lavapipe on machines without a
// GPU): generated shaders (the code generator's worked example, preview_shaders/) run in the
// real worker and their pixels are checked exactly.
#include "preview/worker_preview.h"

#include <gtest/gtest.h>

#include <array>
#include <future>
#include <thread>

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
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(message(preview.render("1", shader("endless_loop"), 64, 64)),
            "Preview stopped: the shader ran longer than 1500 ms");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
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
  std::this_thread::sleep_for(300ms);
  auto older = std::async(std::launch::async,
                          [&] { return preview.render("2", shader("worked_example"), 1, 1); });
  std::this_thread::sleep_for(300ms);
  auto newer = std::async(std::launch::async,
                          [&] { return preview.render("2", shader("worked_example"), 2, 1); });
  EXPECT_EQ(older.wait_for(1s), std::future_status::ready);
  EXPECT_EQ(message(older.get()), kPreviewSuperseded);
  EXPECT_EQ(pixels(newer.get()).width, 2u);
  EXPECT_EQ(message(busy.get()), "Preview stopped: the shader ran longer than 1500 ms");
}

TEST(PreviewWithoutWorker, AnswersUnavailable) {
  WorkerPreview preview("/nonexistent/volmar-preview");
  EXPECT_EQ(message(preview.render("1", "x", 1, 1)),
            "preview unavailable: cannot start /nonexistent/volmar-preview: No such file or "
            "directory");
}

}  // namespace
}  // namespace volmar
