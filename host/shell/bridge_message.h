// What one message from the page asks for. The page posts JSON texts:
//   {"cmd": "<command>", "args": {...}}                        one of the host's commands
//   {"dialog": "open", "options": {"directory": true, "multiple": false, "title": "..."}}
//                                                              the native folder chooser
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "core/command_table.h"

namespace volmar {

struct CommandRequest {
  std::string command;
  Json args;  // null when the message had none
};

struct FolderRequest {
  std::string title;
};

// A message the bridge cannot serve; `message` is the page's rejection text.
struct Refusal {
  std::string message;
};

using BridgeMessage = std::variant<CommandRequest, FolderRequest, Refusal>;

BridgeMessage read_bridge_message(std::string_view text);

}  // namespace volmar
