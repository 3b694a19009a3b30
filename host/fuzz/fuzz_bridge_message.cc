// The desktop bridge's message reader and every command's argument decoder: whatever the page
// posts is refused or decoded, never a crash, a hang or a deep recursion.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "core/command_table.h"
#include "core/commands.h"
#include "platform/linux/linux_platform.h"
#include "shell/bridge_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const volmar::LinuxPlatform platform;
  static const volmar::CommandTable table = [] {
    volmar::CommandTable commands;
    volmar::register_commands(commands, platform, nullptr);
    return commands;
  }();
  const auto message =
      volmar::read_bridge_message(std::string_view(reinterpret_cast<const char*>(data), size));
  if (const auto* call = std::get_if<volmar::CommandRequest>(&message)) {
    // Decoded only: running a body would touch the file system.
    (void)table.prepare(call->command, call->args);
  }
  return 0;
}
