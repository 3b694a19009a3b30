// The live preview as the command table sees it: one generated compute shader run over an
// output image, answering its pixels. The implementation lives in host/preview (Vulkan).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace volmar {

// 8-bit RGBA pixels, rows top first, `width` * 4 bytes a row.
struct PreviewImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string rgba;
};

class ShaderPreview {
 public:
  virtual ~ShaderPreview() = default;

  // Runs `hlsl` (entry point "CSMain", output bound at register u0) over `width` x `height`
  // pixels and answers them, or one message. A newer request with the same `slate` makes an
  // older one that has not started yet answer at once instead of running.
  virtual std::variant<PreviewImage, std::string> render(const std::string& slate,
                                                         const std::string& hlsl,
                                                         std::uint32_t width,
                                                         std::uint32_t height) = 0;
};

inline constexpr std::uint32_t kMaxPreviewSide = 4096;
inline constexpr const char* kPreviewSuperseded = "Preview superseded by a newer request";

}  // namespace volmar
