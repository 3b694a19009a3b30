// Compiles generated shaders with the shader compiler this machine has, for messages the
// editor can put on the nodes that wrote the lines they name.
#pragma once

#include <chrono>
#include <cstddef>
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

// What one check may cost. A compiler past the time ends with everything it started; past the
// memory it fails to allocate (a macro can expand a few hundred bytes into gigabytes).
struct ShaderCheckLimits {
  std::chrono::milliseconds time{20'000};
  std::size_t memory = std::size_t{2} << 30;
};

// Most messages answered for one check, and most bytes of one message's text.
inline constexpr std::size_t kMaxShaderDiagnostics = 100;
inline constexpr std::size_t kMaxDiagnosticText = 1000;

// Compiles each file as a compute shader with the entry point CSMain: dxc from the
// installation's "compiler" folder, else dxc on the search path, else glslangValidator's HLSL
// front end. Answers {"compiler": name, "diagnostics": [...]}, with "omitted": n when more
// messages were found than are answered; fails when no compiler starts. One check runs at a
// time; a newer request makes a waiting older one answer at once instead.
Outcome check_shaders(const Platform& platform, const std::vector<ProjectFile>& files,
                      const ShaderCheckLimits& limits = {});

inline constexpr const char* kShaderCheckSuperseded = "Shader check superseded by a newer request";

// The messages of one compiler run on `file`, read from what the compiler printed.
std::vector<ShaderDiagnostic> read_dxc_messages(std::string_view output, const std::string& file);
std::vector<ShaderDiagnostic> read_glslang_messages(std::string_view output,
                                                    const std::string& file);

}  // namespace volmar
