#include "preview/make_preview.h"

#include "preview/worker_preview.h"

namespace volmar {

std::unique_ptr<ShaderPreview> make_shader_preview(const Platform& platform) {
  // The worker is built into the same folder as the host's executables.
  const auto executable = platform.executable_path();
  const std::filesystem::path folder = executable ? executable->parent_path() : ".";
  return std::make_unique<WorkerPreview>(folder /
                                         ("volmar-preview" + platform.executable_suffix()));
}

}  // namespace volmar
