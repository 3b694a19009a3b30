// One Vulkan device and queue that run compiled preview shaders: created on first use, kept for
// the process's life, made anew after a lost device. Pipelines are cached by the caller's key.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "preview/protocol.h"
#include "preview/spirv_scan.h"

namespace volmar::preview {

struct Pipeline;
struct Device;

class VulkanRunner {
 public:
  VulkanRunner();
  ~VulkanRunner();
  VulkanRunner(const VulkanRunner&) = delete;
  VulkanRunner& operator=(const VulkanRunner&) = delete;

  // Makes the device if there is none yet; answers "preview unavailable: <reason>" when
  // there is no usable one.
  std::optional<std::string> ensure_device();

  // Push-constant words a pipeline may read: what every device offers (128 bytes).
  static constexpr std::size_t kPushWords = 32;

  // The pipeline made earlier under this key, if it is still cached.
  Pipeline* cached(const std::string& key);
  // A pipeline for `spirv`, which reads `push_words` words of push constants.
  std::variant<Pipeline*, std::string> add(const std::string& key, const Spirv& spirv,
                                           const ShaderLayout& layout, std::size_t push_words);

  // Dispatches one thread per pixel (whole groups; the shader's bounds check ends the rest)
  // with `push` as its push constants and `frame` in the constant buffer at b0, and reads the
  // image back. A lost device is dropped and its message answered.
  Reply run(Pipeline& pipeline, const std::vector<std::uint32_t>& push, std::uint32_t width,
            std::uint32_t height, const FrameInputs& frame = {});

 private:
  void drop_device();

  std::unique_ptr<Device> device_;
  // Most recently used first.
  std::list<std::pair<std::string, std::unique_ptr<Pipeline>>> pipelines_;
};

}  // namespace volmar::preview
