/*
 * Feeds raw text to read_bridge_message and origin_of and compares the answers exactly. The
 * message reader returns a variant; the tests meet a CommandRequest, a FolderRequest or a Refusal
 * in it. Tests that look inside the answer first assert which alternative is held, because
 * std::get on another one throws. Refusal texts are compared whole, so rewording one in the reader
 * means changing it here too.
 */
#include <gtest/gtest.h>

#include "shell/bridge_message.h"
#include "shell/origin.h"

namespace volmar {
namespace {

TEST(BridgeMessage, ReadsCommandsWithOrWithoutArguments) {
  const auto load = read_bridge_message(R"({"cmd":"load_project","args":{"projectName":"UL"}})");
  ASSERT_TRUE(std::holds_alternative<CommandRequest>(load));
  EXPECT_EQ(std::get<CommandRequest>(load).command, "load_project");
  // The arguments pass through as JSON; dump() writes them compactly, so the expected text has no
  // spaces.
  EXPECT_EQ(std::get<CommandRequest>(load).args.dump(), R"({"projectName":"UL"})");

  const auto list = read_bridge_message(R"({"cmd":"list_projects"})");
  ASSERT_TRUE(std::holds_alternative<CommandRequest>(list));
  // Left-out arguments arrive as null, not as an empty object.
  EXPECT_TRUE(std::get<CommandRequest>(list).args.is_null());
}

TEST(BridgeMessage, ReadsTheFolderPickerRequestWithItsTitle) {
  const auto request = read_bridge_message(
      R"({"dialog":"open","options":{"directory":true,"multiple":false,"title":"<b>Out</b>"}})");
  ASSERT_TRUE(std::holds_alternative<FolderRequest>(request));
  // The markup in the title comes back exactly as sent: the reader does not escape it for display.
  EXPECT_EQ(std::get<FolderRequest>(request).title, "<b>Out</b>");
}

TEST(BridgeMessage, RefusesWhatItCannotServe) {
  // Each row pairs a message with its exact refusal. A "dialog" key settles which text is used
  // even when its value is no string: 7 gives "Unknown dialog request", while a "cmd" of 7 gives
  // "Unknown bridge message". For the picker, "directory" has to be the boolean true, and a
  // "multiple" of true, 0 or null is refused.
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
      // Options of the wrong type are refused, never thrown out of the handler.
      {R"({"dialog":"open","options":{"directory":"yes","multiple":false,"title":"x"}})",
       "The folder picker chooses exactly one folder"},
      {R"({"dialog":"open","options":{"directory":true,"multiple":0,"title":"x"}})",
       "The folder picker chooses exactly one folder"},
      {R"({"dialog":"open","options":{"directory":true,"multiple":null,"title":"x"}})",
       "The folder picker chooses exactly one folder"},
      {R"({"dialog":"open","options":{"directory":[true],"title":"x"}})",
       "The folder picker chooses exactly one folder"},
      {R"({"dialog":"open","options":null})", "The folder picker needs a title"},
      {R"({"dialog":"open","options":["title"]})", "The folder picker needs a title"},
      {R"({"dialog":7,"options":{"directory":true,"title":"x"}})", "Unknown dialog request"},
      {R"({"dialog":{"open":1},"options":{"directory":true,"title":"x"}})",
       "Unknown dialog request"},
      {R"({"cmd":null,"args":{}})", "Unknown bridge message"},
      {R"({"cmd":["list_projects"]})", "Unknown bridge message"},
      {"{\"cmd\":\"list_projects\"} trailing", "Bridge messages are JSON objects"},
      {"{\"cmd\":\"list_projects\",}", "Bridge messages are JSON objects"},
      {"{\"cmd\":\"list_\xff\"}", "Bridge messages are JSON objects"},
      {"{\"cmd\":\"a\u0000b\"", "Bridge messages are JSON objects"},
      {"\"list_projects\"", "Bridge messages are JSON objects"},
      {"null", "Bridge messages are JSON objects"},
      {"{\"cmd\":\"x\"}\n{\"cmd\":\"y\"}", "Bridge messages are JSON objects"},
  };
  for (const auto& [text, message] : cases) {
    const auto read = read_bridge_message(text);
    // The text is printed on failure to tell which row broke; a row that is not refused ends the
    // test there.
    ASSERT_TRUE(std::holds_alternative<Refusal>(read)) << text;
    EXPECT_EQ(std::get<Refusal>(read).message, message) << text;
  }
}

// Puts `depth` nested arrays under "args": nested(2) gives "args":[[]]. The object around them
// adds one more level.
std::string nested(std::size_t depth) {
  return R"({"cmd":"list_projects","args":)" + std::string(depth, '[') + std::string(depth, ']') +
         "}";
}

TEST(BridgeMessage, RefusesMessagesPastTheLimitsWithoutReadingThemWhole) {
  // Deep enough to overflow a recursive reader or copy; refused at the depth limit instead.
  const auto deep = read_bridge_message(nested(200'000));
  ASSERT_TRUE(std::holds_alternative<Refusal>(deep));
  EXPECT_EQ(std::get<Refusal>(deep).message,
            "Bridge message refused: nested deeper than 64 levels");
  // 62 arrays and the outer object make 63 levels, which is within the limit of 64.
  EXPECT_TRUE(std::holds_alternative<CommandRequest>(read_bridge_message(nested(62))));

  std::string many = R"({"cmd":"list_projects","args":{)";
  // The bound is inclusive, so this writes 100,001 keys, from "0":0 to "100000":0, with a comma
  // before each but the first. The names all differ, so the count does not depend on how repeated
  // keys are treated.
  for (int i = 0; i <= 100'000; ++i) many += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
  many += "}}";
  const auto wide = read_bridge_message(many);
  ASSERT_TRUE(std::holds_alternative<Refusal>(wide));
  EXPECT_EQ(std::get<Refusal>(wide).message, "Bridge message refused: more than 100000 keys");

  // One byte past 67,108,864. Blanks alone would be refused as no JSON object, so getting the size
  // text shows that the length is judged first.
  const auto large = read_bridge_message(std::string(64 * 1024 * 1024 + 1, ' '));
  ASSERT_TRUE(std::holds_alternative<Refusal>(large));
  EXPECT_EQ(std::get<Refusal>(large).message, "Bridge message refused: larger than 67108864 bytes");
}

TEST(BridgeMessage, KeepsKeyOrderAndTheLastOfRepeatedKeys) {
  const auto read =
      read_bridge_message(R"({"cmd":"a","args":{"z":1,"a":{"q":[1,{"k":2}]},"z":3,"m":null}})");
  ASSERT_TRUE(std::holds_alternative<CommandRequest>(read));
  // The repeated "z" takes its last value, 3, but keeps its first place ahead of "a"; sorted keys
  // would put "a" first. An explicit null, as in "m", is kept as a key.
  EXPECT_EQ(std::get<CommandRequest>(read).args.dump(),
            R"({"z":3,"a":{"q":[1,{"k":2}]},"m":null})");
}

TEST(Origin, KeepsSchemeHostAndPortOnly) {
  EXPECT_EQ(origin_of("volmar://localhost/"), "volmar://localhost");
  EXPECT_EQ(origin_of("volmar://localhost/assets/index.js?x#y"), "volmar://localhost");
  EXPECT_EQ(origin_of("http://127.0.0.1:5173/index.html"), "http://127.0.0.1:5173");
  // The address inside the path must not count: keep_on_origin in the web view compares this
  // result with the page's origin to decide whether a navigation may go on.
  EXPECT_EQ(origin_of("https://example.com/volmar://localhost/"), "https://example.com");
  EXPECT_EQ(origin_of("about:blank"), "");
  EXPECT_EQ(origin_of("not an address"), "");
  // A null address is accepted and gives the same empty origin as text that is no address.
  EXPECT_EQ(origin_of(nullptr), "");
}

}  // namespace
}  // namespace volmar
