// volmar-preview: the preview worker. The host starts it on the first preview and talks to it
// over the socket on its standard input; one request at a time, each answered with the pixels
// or one message. It runs apart from the host so that a shader that never ends, or a driver
// that fails, costs only this process, which the host then ends and starts anew.

#include <unistd.h>

#include "preview/hlsl_compiler.h"
#include "preview/protocol.h"
#include "preview/spirv_literals.h"
#include "preview/spirv_scan.h"
#include "preview/vulkan_runner.h"

namespace {

using namespace volmar::preview;

Reply answer(const Request& request, const HlslCompiler& compiler, VulkanRunner& runner) {
  auto spirv = compiler.compile(request.hlsl);
  if (auto* diagnostics = std::get_if<std::string>(&spirv)) return *diagnostics;
  // Shaders that differ only in their literals share one pipeline.
  const LiftedShader lifted = lift_literals(std::get<Spirv>(spirv), VulkanRunner::kPushWords);
  const std::string key(reinterpret_cast<const char*>(lifted.shape.data()),
                        lifted.shape.size() * sizeof(std::uint32_t));
  Pipeline* pipeline = runner.cached(key);
  if (!pipeline) {
    auto layout = scan_spirv(lifted.shape);
    if (auto* problem = std::get_if<std::string>(&layout)) {
      return "Shader cannot be previewed: " + *problem;
    }
    auto made = runner.add(key, lifted.shape, std::get<ShaderLayout>(layout), lifted.values.size());
    if (auto* message = std::get_if<std::string>(&made)) return *message;
    pipeline = std::get<Pipeline*>(made);
  }
  return runner.run(*pipeline, lifted.values, request.width, request.height, request.frame);
}

}  // namespace

int main() {
  constexpr int kChannel = 0;
  // Drivers and glslang may print; only replies may reach the channel.
  dup2(STDERR_FILENO, STDOUT_FILENO);
  HlslCompiler compiler;
  VulkanRunner runner;
  // The device is made before the host's time limit starts to count; a failure here is
  // answered to each request (and retried with it).
  runner.ensure_device();
  if (!write_ready(kChannel)) return 1;
  while (const auto request = read_request(kChannel)) {
    if (!write_reply(kChannel, answer(*request, compiler, runner))) return 1;
  }
  return 0;  // the host closed the channel
}
