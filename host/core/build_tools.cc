/*
 * Looks for cargo and dxc and reports what it finds as a command's answer. Cargo is tested by
 * running it; for dxc a file in the installation's folder is enough, and only without one is the
 * program tried by name. Nothing is cached, so each call sees the tools as they are then.
 */
#include "core/build_tools.h"

#include <variant>

#include "core/paths.h"
#include "core/utf8.h"

namespace volmar {

namespace {

// A program that starts is there, whatever its exit status; its first line of output names it.
std::optional<std::string> started(const Platform& platform, const std::string& program) {
  auto run = platform.run(program, {"--version"}, platform.temp_dir(), {});
  auto* output = std::get_if<ProcessOutput>(&run);
  if (!output) return std::nullopt;
  std::string text =
      to_valid_utf8(output->stdout_text.empty() ? output->stderr_text : output->stdout_text);
  // Cutting at either character leaves no carriage return behind from a "\r\n" ending.
  const auto line_end = text.find_first_of("\r\n");
  if (line_end != std::string::npos) text.resize(line_end);
  return text;
}

}  // namespace

BuildTools find_build_tools(const Platform& platform) {
  BuildTools tools;
  if (auto version = started(platform, "cargo")) {
    tools.cargo = true;
    tools.cargo_version = *version;
  }
  if (const auto install_dir = installation_dir(platform)) {
    const auto bundled = *install_dir / "compiler" / ("dxc" + platform.executable_suffix());
    if (entry_exists(bundled)) {
      tools.dxc = true;
      tools.dxc_path = path_to_utf8(bundled);
      return tools;
    }
  }
  if (started(platform, "dxc")) {
    tools.dxc = true;
    tools.dxc_path = "dxc";
  }
  return tools;
}

void to_json(Json& j, const BuildTools& tools) {
  j = Json{{"cargo", tools.cargo},
           {"cargoVersion", tools.cargo_version},
           {"dxc", tools.dxc},
           {"dxcPath", tools.dxc_path}};
}

void register_build_tools_command(CommandTable& table, const Platform& platform) {
  // The programs are started in the returned body, not while arguments are decoded. The table
  // holds a reference to platform, which must outlive it.
  table.add("find_build_tools", [&platform](const Json&) -> PreparedCall {
    return [&platform] { return Outcome::success(find_build_tools(platform)); };
  });
}

}  // namespace volmar
