#include <gtest/gtest.h>

#include "shell/bridge_message.h"
#include "shell/origin.h"

namespace volmar {
namespace {

TEST(BridgeMessage, ReadsCommandsWithOrWithoutArguments) {
  const auto load = read_bridge_message(R"({"cmd":"load_project","args":{"projectName":"UL"}})");
  ASSERT_TRUE(std::holds_alternative<CommandRequest>(load));
  EXPECT_EQ(std::get<CommandRequest>(load).command, "load_project");
  EXPECT_EQ(std::get<CommandRequest>(load).args.dump(), R"({"projectName":"UL"})");

  const auto list = read_bridge_message(R"({"cmd":"list_projects"})");
  ASSERT_TRUE(std::holds_alternative<CommandRequest>(list));
  EXPECT_TRUE(std::get<CommandRequest>(list).args.is_null());
}

TEST(BridgeMessage, ReadsTheFolderPickerRequestWithItsTitle) {
  const auto request = read_bridge_message(
      R"({"dialog":"open","options":{"directory":true,"multiple":false,"title":"<b>Out</b>"}})");
  ASSERT_TRUE(std::holds_alternative<FolderRequest>(request));
  EXPECT_EQ(std::get<FolderRequest>(request).title, "<b>Out</b>");
}

TEST(BridgeMessage, RefusesWhatItCannotServe) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "Bridge messages are JSON objects"},
      {"not json", "Bridge messages are JSON objects"},
      {R"(["list_projects"])", "Bridge messages are JSON objects"},
      {R"({"cmd":7})", "Unknown bridge message"},
      {R"({"hello":1})", "Unknown bridge message"},
      {R"({"dialog":"save","options":{"title":"x"}})", "Unknown dialog request"},
      {R"({"dialog":"open"})", "The folder picker needs a title"},
      {R"({"dialog":"open","options":{"directory":true,"title":3}})",
       "The folder picker needs a title"},
      {R"({"dialog":"open","options":{"directory":true,"multiple":true,"title":"x"}})",
       "The folder picker chooses exactly one folder"},
      {R"({"dialog":"open","options":{"title":"x"}})",
       "The folder picker chooses exactly one folder"},
  };
  for (const auto& [text, message] : cases) {
    const auto read = read_bridge_message(text);
    ASSERT_TRUE(std::holds_alternative<Refusal>(read)) << text;
    EXPECT_EQ(std::get<Refusal>(read).message, message) << text;
  }
}

TEST(Origin, KeepsSchemeHostAndPortOnly) {
  EXPECT_EQ(origin_of("volmar://localhost/"), "volmar://localhost");
  EXPECT_EQ(origin_of("volmar://localhost/assets/index.js?x#y"), "volmar://localhost");
  EXPECT_EQ(origin_of("http://127.0.0.1:5173/index.html"), "http://127.0.0.1:5173");
  EXPECT_EQ(origin_of("https://example.com/volmar://localhost/"), "https://example.com");
  EXPECT_EQ(origin_of("about:blank"), "");
  EXPECT_EQ(origin_of("not an address"), "");
  EXPECT_EQ(origin_of(nullptr), "");
}

}  // namespace
}  // namespace volmar
