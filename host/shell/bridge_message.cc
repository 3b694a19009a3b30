#include "shell/bridge_message.h"

#include "core/request_json.h"

namespace volmar {
namespace {

// `key` of `options` when it is a boolean; `fallback` when absent; nullopt for other types.
std::optional<bool> boolean_option(const Json& options, const char* key, bool fallback) {
  const auto found = options.find(key);
  if (found == options.end()) return fallback;
  if (!found->is_boolean()) return std::nullopt;
  return found->get<bool>();
}

// Only one folder can be chosen, so the options must say exactly that.
BridgeMessage read_folder_request(const Json& message) {
  const auto dialog = message.find("dialog");
  if (!dialog->is_string() || *dialog != "open") return Refusal{"Unknown dialog request"};
  const auto options = message.find("options");
  if (options == message.end() || !options->is_object()) {
    return Refusal{"The folder picker needs a title"};
  }
  const auto title = options->find("title");
  if (title == options->end() || !title->is_string()) {
    return Refusal{"The folder picker needs a title"};
  }
  if (boolean_option(*options, "directory", false) != true ||
      boolean_option(*options, "multiple", false) != false) {
    return Refusal{"The folder picker chooses exactly one folder"};
  }
  return FolderRequest{title->get<std::string>()};
}

}  // namespace

BridgeMessage read_bridge_message(std::string_view text) {
  auto read = read_request_json(text);
  if (const auto* refusal = std::get_if<RequestRefusal>(&read)) {
    if (refusal->over_limit) return Refusal{"Bridge message refused: " + refusal->reason};
    return Refusal{"Bridge messages are JSON objects"};
  }
  Json& message = std::get<Json>(read);
  if (!message.is_object()) return Refusal{"Bridge messages are JSON objects"};
  const auto command = message.find("cmd");
  if (command != message.end() && command->is_string()) {
    const auto args = message.find("args");
    // Moved out, not copied: the arguments can be large.
    return CommandRequest{command->get<std::string>(),
                          args == message.end() ? Json() : std::move(*args)};
  }
  if (message.contains("dialog")) return read_folder_request(message);
  return Refusal{"Unknown bridge message"};
}

}  // namespace volmar
