#include "core/preview_command.h"

#include <gtest/gtest.h>

namespace volmar {
namespace {

// Answers fixed pixels (or a fixed message) and remembers what it was asked.
class FakePreview : public ShaderPreview {
 public:
  std::variant<PreviewImage, std::string> render(const std::string& slate, const std::string& hlsl,
                                                 std::uint32_t width,
                                                 std::uint32_t height) override {
    asked = slate + "|" + hlsl + "|" + std::to_string(width) + "x" + std::to_string(height);
    return answer;
  }
  std::variant<PreviewImage, std::string> answer =
      PreviewImage{1, 1, std::string("\x00\x80\xff\x01", 4)};
  std::string asked;
};

class PreviewCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { register_preview_command(table, preview); }
  FakePreview preview;
  CommandTable table;
};

TEST_F(PreviewCommandTest, AnswersSizeAndBase64Pixels) {
  const Outcome outcome = table.call(
      "preview_shader", {{"hlsl", "text"}, {"width", 1}, {"height", 4096}, {"slate", "2"}});
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(preview.asked, "2|text|1x4096");
  EXPECT_EQ(outcome.value.dump(), R"({"width":1,"height":1,"rgba":"AID/AQ=="})");
}

TEST_F(PreviewCommandTest, PassesThePreviewsMessageOn) {
  preview.answer = std::string("Shader failed to compile:\nERROR: x");
  const Outcome outcome =
      table.call("preview_shader", {{"hlsl", "x"}, {"width", 8}, {"height", 8}});
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error, "Shader failed to compile:\nERROR: x");
  EXPECT_EQ(preview.asked, "|x|8x8");  // no slate: never superseded
}

TEST_F(PreviewCommandTest, RefusesBadSizesBeforeRunning) {
  const std::vector<std::pair<Json, std::string>> cases = {
      {{{"width", 8}, {"height", 8}}, "missing key 'hlsl'"},
      {{{"hlsl", "x"}, {"width", 0}, {"height", 8}}, "'width' must be between 1 and 4096, not 0"},
      {{{"hlsl", "x"}, {"width", 8}, {"height", 4097}},
       "'height' must be between 1 and 4096, not 4097"},
      {{{"hlsl", "x"}, {"width", -1}, {"height", 8}}, "'width' must be between 1 and 4096, not -1"},
      {{{"hlsl", "x"}, {"width", 8.5}, {"height", 8}}, "'width' must be an integer, not number"},
      {{{"hlsl", "x"}, {"width", "8"}, {"height", 8}}, "'width' must be an integer, not string"},
      {{{"hlsl", "x"}, {"width", 8}, {"height", 8}, {"slate", 1}},
       "'slate' must be a string, not number"},
  };
  for (const auto& [args, message] : cases) {
    const Outcome outcome = table.call("preview_shader", args);
    EXPECT_EQ(outcome.error, "Invalid arguments for preview_shader: " + message) << args.dump();
  }
  EXPECT_EQ(preview.asked, "");
}

TEST(Base64, PadsTheLastGroup) {
  EXPECT_EQ(base64(""), "");
  EXPECT_EQ(base64("f"), "Zg==");
  EXPECT_EQ(base64("fo"), "Zm8=");
  EXPECT_EQ(base64("foo"), "Zm9v");
  EXPECT_EQ(base64("foobar"), "Zm9vYmFy");
}

}  // namespace
}  // namespace volmar
