// HLSL compute shaders to SPIR-V with glslang as a library: entry point "CSMain", Vulkan rules.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace volmar::preview {

using Spirv = std::vector<std::uint32_t>;

// Vulkan has one binding number per register, where HLSL counts b, t and u registers apart:
// constant buffers (b registers) are moved up by this much, so the frame's inputs (b0) never
// meet the output (u0).
inline constexpr std::uint32_t kCbufferBindingShift = 16;

class HlslCompiler {
 public:
  HlslCompiler();
  ~HlslCompiler();
  HlslCompiler(const HlslCompiler&) = delete;
  HlslCompiler& operator=(const HlslCompiler&) = delete;

  // SPIR-V, or "Shader failed to compile:" and glslang's diagnostics on the next lines.
  // VOLMAR_LOOP_CAP_FLAG is defined, so generated loops report reaching their cap.
  std::variant<Spirv, std::string> compile(const std::string& hlsl) const;
};

}  // namespace volmar::preview
