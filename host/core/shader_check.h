// Compiles generated shaders with the shader compiler this machine has, for messages the
// editor can put on the nodes that wrote the lines they name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/command_table.h"
#include "core/records.h"
#include "platform/platform.h"

namespace volmar {

// One compiler message. `line` and `column` count from 1; 0 where the compiler names none.
struct ShaderDiagnostic {
  std::string file;
  int line = 0;
  int column = 0;
  std::string severity;  // "error" or "warning"
  std::string text;
};

void to_json(Json& j, const ShaderDiagnostic& d);

// Compiles each file as a compute shader with the entry point CSMain: dxc from the
// installation's "compiler" folder, else dxc on the search path, else glslangValidator's HLSL
// front end. Answers {"compiler": name, "diagnostics": [...]}; fails when no compiler starts.
Outcome check_shaders(const Platform& platform, const std::vector<ProjectFile>& files);

// The messages of one compiler run on `file`, read from what the compiler printed.
std::vector<ShaderDiagnostic> read_dxc_messages(std::string_view output, const std::string& file);
std::vector<ShaderDiagnostic> read_glslang_messages(std::string_view output,
                                                    const std::string& file);

}  // namespace volmar
