/*
 * Exercises the preview_shader command alone, with a fake renderer in place of the worker, so no
 * Vulkan device is needed. Each command test sends JSON arguments through the CommandTable and
 * judges two things: the Outcome that comes back and what the fake recorded on the way. A record
 * that is still empty after a call shows that the arguments were refused before rendering. The
 * base64 encoder that carries pixels in text answers is checked separately at the end.
 */
#include "core/preview_command.h"

#include <gtest/gtest.h>

namespace volmar {
namespace {

// Answers fixed pixels (or a fixed message) and remembers what it was asked.
class FakePreview : public ShaderPreview {
 public:
  std::variant<PreviewImage, std::string> render(const std::string& slate, const std::string& hlsl,
                                                 std::uint32_t width, std::uint32_t height,
                                                 const FrameInputs& frame,
                                                 const CallerGone&) override {
    // One string holds all the arguments, so a single comparison checks them. It has its
    // separators even when slate and hlsl are empty, so an empty `asked` can only mean that render
    // did not run.
    asked = slate + "|" + hlsl + "|" + std::to_string(width) + "x" + std::to_string(height);
    asked_frame = frame;
    return answer;
  }
  FrameInputs asked_frame;
  // The explicit length 4 is needed because the first byte is zero, where a plain C string would
  // end.
  std::variant<PreviewImage, std::string> answer =
      PreviewImage{1, 1, std::string("\x00\x80\xff\x01", 4)};
  std::string asked;
};

class PreviewCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { register_preview_command(table, preview); }
  // The command works on this very object, not a copy: tests change `answer` after SetUp and the
  // next call returns it. Declared before the table, it also outlives it.
  FakePreview preview;
  CommandTable table;
};

TEST_F(PreviewCommandTest, AnswersSizeAndPixelsAsBytesOrBase64) {
  Outcome outcome = table.call("preview_shader",
                               {{"hlsl", "text"}, {"width", 1}, {"height", 4096}, {"slate", "2"}});
  ASSERT_TRUE(outcome.ok) << outcome.error;
  // 1 and 4096 are the two ends of the accepted range. The answer's height below is 1 because it
  // comes from the returned image, not from the request.
  EXPECT_EQ(preview.asked, "2|text|1x4096");
  EXPECT_EQ(outcome.value.dump(), R"({"width":1,"height":1})");
  EXPECT_EQ(outcome.bytes_key, "rgba");
  EXPECT_EQ(outcome.bytes, std::string("\x00\x80\xff\x01", 4));
  // Comes last because it moves from the outcome. The bytes 00 80 ff give "AID/", and the lone 01
  // gives "AQ" plus two pads.
  EXPECT_EQ(std::move(outcome).value_as_text().dump(),
            R"({"width":1,"height":1,"rgba":"AID/AQ=="})");
}

TEST_F(PreviewCommandTest, SaysWhenALoopReachedItsCap) {
  std::get<PreviewImage>(preview.answer).loop_cap_reached = true;
  Outcome outcome = table.call("preview_shader", {{"hlsl", "x"}, {"width", 1}, {"height", 1}});
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(std::move(outcome).value_as_text().dump(),
            R"({"width":1,"height":1,"loopCapReached":true,"rgba":"AID/AQ=="})");
}

TEST_F(PreviewCommandTest, PassesThePreviewsMessageOn) {
  preview.answer = std::string("Shader failed to compile:\nERROR: x");
  const Outcome outcome =
      table.call("preview_shader", {{"hlsl", "x"}, {"width", 8}, {"height", 8}});
  EXPECT_FALSE(outcome.ok);
  // The renderer's message arrives unchanged, without the "Invalid arguments" prefix that refused
  // arguments get.
  EXPECT_EQ(outcome.error, "Shader failed to compile:\nERROR: x");
  EXPECT_EQ(preview.asked, "|x|8x8");  // no slate: never superseded
}

TEST_F(PreviewCommandTest, RefusesBadSizesBeforeRunning) {
  // The smallest 64-bit integer is written as a subtraction because its digits alone do not fit a
  // signed literal. The text case is one byte over the limit: 16 * 1024 * 1024 + 1 = 16777217.
  const std::vector<std::pair<Json, std::string>> cases = {
      {{{"width", 8}, {"height", 8}}, "missing key 'hlsl'"},
      {{{"hlsl", "x"}, {"width", 0}, {"height", 8}}, "'width' must be between 1 and 4096, not 0"},
      {{{"hlsl", "x"}, {"width", 8}, {"height", 4097}},
       "'height' must be between 1 and 4096, not 4097"},
      {{{"hlsl", "x"}, {"width", -1}, {"height", 8}}, "'width' must be between 1 and 4096, not -1"},
      // Past the signed range the parser keeps the value unsigned.
      {Json::parse(R"({"hlsl": "x", "width": 9223372036854775808, "height": 8})"),
       "'width' must be between 1 and 4096, not 9223372036854775808"},
      {Json::parse(R"({"hlsl": "x", "width": 8, "height": 18446744073709551615})"),
       "'height' must be between 1 and 4096, not 18446744073709551615"},
      {{{"hlsl", "x"}, {"width", -9223372036854775807LL - 1}, {"height", 8}},
       "'width' must be between 1 and 4096, not -9223372036854775808"},
      {{{"hlsl", std::string(kMaxPreviewText + 1, ' ')}, {"width", 8}, {"height", 8}},
       "'hlsl' must be at most 16 MiB, not 16777217 bytes"},
      {{{"hlsl", "x"}, {"width", 8.5}, {"height", 8}}, "'width' must be an integer, not number"},
      {{{"hlsl", "x"}, {"width", "8"}, {"height", 8}}, "'width' must be an integer, not string"},
      {{{"hlsl", "x"}, {"width", 8}, {"height", 8}, {"slate", 1}},
       "'slate' must be a string, not number"},
  };
  for (const auto& [args, message] : cases) {
    const Outcome outcome = table.call("preview_shader", args);
    EXPECT_EQ(outcome.error, "Invalid arguments for preview_shader: " + message) << args.dump();
  }
  // One check after the loop covers every case, since nothing in the loop clears the record.
  EXPECT_EQ(preview.asked, "");
}

TEST_F(PreviewCommandTest, PassesTheFrameInputsOnAndRefusesBadOnes) {
  ASSERT_TRUE(table
                  .call("preview_shader", {{"hlsl", "x"},
                                           {"width", 8},
                                           {"height", 8},
                                           {"time", 1.5},
                                           {"frame", 42},
                                           {"mouse", {3.25, 7}}})
                  .ok);
  // Exact comparison works because 1.5 and 3.25 have exact float values.
  EXPECT_EQ(preview.asked_frame.time, 1.5f);
  EXPECT_EQ(preview.asked_frame.frame, 42u);
  EXPECT_EQ(preview.asked_frame.mouse_x, 3.25f);
  EXPECT_EQ(preview.asked_frame.mouse_y, 7.0f);
  ASSERT_TRUE(table.call("preview_shader", {{"hlsl", "x"}, {"width", 8}, {"height", 8}}).ok);
  EXPECT_EQ(preview.asked_frame.time, 0.0f);  // a still picture: time 0, frame 0
  EXPECT_EQ(preview.asked_frame.frame, 0u);

  // 1e300 is finite as a double but beyond a float's range, and 4294967296 is one past the largest
  // 32-bit unsigned value.
  const std::vector<std::pair<Json, std::string>> cases = {
      {{{"time", "1"}}, "'time' must hold finite numbers, not \"1\""},
      {{{"time", 1e300}}, "'time' must hold finite numbers, not 1e+300"},
      {{{"frame", -1}}, "'frame' must be a whole number from 0 to 4294967295, not -1"},
      {{{"frame", 4294967296LL}},
       "'frame' must be a whole number from 0 to 4294967295, not 4294967296"},
      {{{"frame", 1.5}}, "'frame' must be a whole number from 0 to 4294967295, not 1.5"},
      {{{"mouse", {1}}}, "'mouse' must be [x, y], not [1]"},
      {{{"mouse", {1, nullptr}}}, "'mouse' must hold finite numbers, not null"},
      {{{"mouse", 1}}, "'mouse' must be an array, not number"},
  };
  // The two accepted calls above left a record, which would make the final check fail.
  preview.asked.clear();
  for (const auto& [extra, message] : cases) {
    Json args = {{"hlsl", "x"}, {"width", 8}, {"height", 8}};
    // Adds the one bad key to otherwise valid arguments, so the refusal can only come from it.
    args.update(extra);
    EXPECT_EQ(table.call("preview_shader", args).error,
              "Invalid arguments for preview_shader: " + message)
        << args.dump();
  }
  EXPECT_EQ(preview.asked, "");
}

// Three bytes make four characters; one byte left over needs two pads and two bytes need one.
TEST(Base64, PadsTheLastGroup) {
  EXPECT_EQ(base64(""), "");
  EXPECT_EQ(base64("f"), "Zg==");
  EXPECT_EQ(base64("fo"), "Zm8=");
  EXPECT_EQ(base64("foo"), "Zm9v");
  EXPECT_EQ(base64("foobar"), "Zm9vYmFy");
}

}  // namespace
}  // namespace volmar
