// HLSL compute shaders to SPIR-V with glslang as a library: entry point "CSMain", Vulkan rules.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace volmar::preview {

using Spirv = std::vector<std::uint32_t>;

class HlslCompiler {
 public:
  HlslCompiler();
  ~HlslCompiler();
  HlslCompiler(const HlslCompiler&) = delete;
  HlslCompiler& operator=(const HlslCompiler&) = delete;

  // SPIR-V, or "Shader failed to compile:" and glslang's diagnostics on the next lines.
  std::variant<Spirv, std::string> compile(const std::string& hlsl) const;
};

}  // namespace volmar::preview
