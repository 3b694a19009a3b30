// Whether the tools that build a published project are at hand, asked before Publish asks for a
// folder: Cargo on the search path, and dxc in the installation's "compiler" folder or on the
// search path (where the generated build script looks on this machine).
#pragma once

#include <string>

#include "core/command_table.h"
#include "platform/platform.h"

namespace volmar {

struct BuildTools {
  bool cargo = false;
  std::string cargo_version;  // "cargo 1.xx.y (...)" when found
  bool dxc = false;
  std::string dxc_path;  // the bundled program's path, or "dxc" on the search path
};

BuildTools find_build_tools(const Platform& platform);

void to_json(Json& j, const BuildTools& tools);

// The command "find_build_tools" {} -> {cargo, cargoVersion, dxc, dxcPath}.
void register_build_tools_command(CommandTable& table, const Platform& platform);

}  // namespace volmar
