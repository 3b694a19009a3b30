// make_shader_preview for builds without Vulkan and glslang.
#include "preview/make_preview.h"

namespace volmar {

namespace {

class NoPreview : public ShaderPreview {
 public:
  // Looks at none of its arguments, so a zero size or broken shader text gets the same answer as a
  // good request.
  std::variant<PreviewImage, std::string> render(const std::string&, const std::string&,
                                                 std::uint32_t, std::uint32_t, const FrameInputs&,
                                                 const CallerGone&) override {
    return std::string("preview unavailable: this build of Volmar has no Vulkan support");
  }
};

}  // namespace

// The platform is ignored, as there is no worker executable to find.
std::unique_ptr<ShaderPreview> make_shader_preview(const Platform&) {
  return std::make_unique<NoPreview>();
}

}  // namespace volmar
