// The live preview as the command table sees it: one generated compute shader run over an
// output image, answering its pixels. The implementation lives in host/preview (Vulkan).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "core/caller_gone.h"

namespace volmar {

// 8-bit RGBA pixels, rows top first, `width` * 4 bytes a row.
struct PreviewImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string rgba;
  // A generated loop stopped at its iteration cap somewhere in the image.
  bool loop_cap_reached = false;
};

// What a frame of an animated graph reads besides its pixel: seconds since play started, the
// frame's number and the pointer in output pixels. A still picture is time 0, frame 0.
struct FrameInputs {
  float time = 0;
  std::uint32_t frame = 0;
  float mouse_x = 0;
  float mouse_y = 0;
};

class ShaderPreview {
 public:
  virtual ~ShaderPreview() = default;

  // Runs `hlsl` (entry point "CSMain", output bound at register u0) over `width` x `height`
  // pixels and answers them, or one message. A generated shader's loops report reaching their
  // cap through a buffer at u1 that only the preview declares (VOLMAR_LOOP_CAP_FLAG). A newer
  // request with the same `slate` makes an older one that has not started yet answer at once
  // instead of running. The shader reads `frame` from its constant buffer at b0, when it declares
  // one. A request whose caller has gone by its turn is answered without running.
  virtual std::variant<PreviewImage, std::string> render(const std::string& slate,
                                                         const std::string& hlsl,
                                                         std::uint32_t width, std::uint32_t height,
                                                         const FrameInputs& frame = {},
                                                         const CallerGone& caller_gone = {}) = 0;
};

inline constexpr std::uint32_t kMaxPreviewSide = 4096;
// Longest shader text a preview takes; generated shaders are a few kilobytes.
inline constexpr std::size_t kMaxPreviewText = std::size_t{16} << 20;
inline constexpr const char* kPreviewSuperseded = "Preview superseded by a newer request";
inline constexpr const char* kPreviewBusy = "Preview busy: too many previews are waiting";
inline constexpr const char* kPreviewCallerGone = "Preview dropped: its caller has gone";

}  // namespace volmar
