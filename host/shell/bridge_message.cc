#include "shell/bridge_message.h"

namespace volmar {
namespace {

// Only one folder can be chosen, so the options must say exactly that.
BridgeMessage read_folder_request(const Json& message) {
  if (message["dialog"] != "open") return Refusal{"Unknown dialog request"};
  const Json& options = message.contains("options") ? message["options"] : Json();
  if (!options.is_object() || !options.contains("title") || !options["title"].is_string()) {
    return Refusal{"The folder picker needs a title"};
  }
  if (options.value("directory", false) != true || options.value("multiple", false) != false) {
    return Refusal{"The folder picker chooses exactly one folder"};
  }
  return FolderRequest{options["title"].get<std::string>()};
}

}  // namespace

BridgeMessage read_bridge_message(std::string_view text) {
  const Json message = Json::parse(text, nullptr, false);
  if (!message.is_object()) return Refusal{"Bridge messages are JSON objects"};
  if (message.contains("cmd") && message["cmd"].is_string()) {
    return CommandRequest{message["cmd"].get<std::string>(), message.value("args", Json())};
  }
  if (message.contains("dialog")) return read_folder_request(message);
  return Refusal{"Unknown bridge message"};
}

}  // namespace volmar
