// The live preview this build offers: the Vulkan worker beside the executable, or, in a build
// without Vulkan and glslang, one that answers why there is none.
#pragma once

#include <memory>

#include "core/preview.h"
#include "platform/platform.h"

namespace volmar {

std::unique_ptr<ShaderPreview> make_shader_preview(const Platform& platform);

}  // namespace volmar
