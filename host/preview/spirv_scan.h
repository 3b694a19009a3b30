// What the preview needs to know about a compiled shader before it can run it: the thread-group
// size and the resources it declares, read straight from the SPIR-V words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "preview/hlsl_compiler.h"

namespace volmar::preview {

enum class ResourceKind { kStorageImage, kSampledImage, kSampler, kUniformBuffer, kStorageBuffer };

struct Resource {
  std::uint32_t set = 0;
  std::uint32_t binding = 0;
  ResourceKind kind = ResourceKind::kStorageBuffer;
  // The storage buffer a generated shader's loops mark when they reach their cap
  // (`loopCapReached`), which the preview reads back.
  bool loop_cap_flag = false;
};

struct ShaderLayout {
  std::uint32_t group_x = 1, group_y = 1, group_z = 1;
  std::vector<Resource> resources;
};

// The layout, or a message naming what the preview cannot provide.
std::variant<ShaderLayout, std::string> scan_spirv(const Spirv& spirv);

}  // namespace volmar::preview
