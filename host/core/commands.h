// The host's eight bridge commands (storage, build, launch, folder picker).
#pragma once

#include "core/command_table.h"
#include "platform/platform.h"

namespace volmar {

// `picker` is null where no native dialog exists (browser mode); the command then fails.
void register_commands(CommandTable& table, const Platform& platform, FolderPicker* picker);

}  // namespace volmar
