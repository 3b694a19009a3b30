// Memory of the preview worker's work over many shader shapes: each shape compiled, lifted,
// scanned, made into a pipeline (the cache keeps the newest 32) and run, as the worker does.
// Prints the process's resident memory every 500 shapes; never fails on a figure.
//   volmar_pipeline_memory_bench [shapes]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <variant>

#include "preview/hlsl_compiler.h"
#include "preview/spirv_literals.h"
#include "preview/spirv_scan.h"
#include "preview/vulkan_runner.h"

namespace {

using namespace volmar::preview;

// Shape `number` of 4,096: each of twelve lines adds or multiplies by its bit.
std::string shape(int number) {
  std::string hlsl =
      "RWTexture2D<float4> outputBuffer : register(u0);\n"
      "[numthreads(8, 8, 1)] void CSMain(uint3 id : SV_DispatchThreadID) {\n"
      "  float v = id.x;\n";
  for (int bit = 0; bit < 12; ++bit) {
    hlsl += (number >> bit) & 1 ? "  v = v * 1.5;\n" : "  v = v + 1.5;\n";
  }
  return hlsl + "  outputBuffer[id.xy] = float4(v, 0, 0, 1);\n}\n";
}

double resident_mib() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4096 / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int shapes = argc > 1 ? std::atoi(argv[1]) : 3000;
  HlslCompiler compiler;
  VulkanRunner runner;
  if (auto unavailable = runner.ensure_device()) {
    std::printf("%s\n", unavailable->c_str());
    return 0;
  }
  for (int number = 0; number < shapes; ++number) {
    const auto spirv = compiler.compile(shape(number % 4096));
    if (const auto* message = std::get_if<std::string>(&spirv)) {
      std::printf("shape %d: %s\n", number, message->c_str());
      return 1;
    }
    const LiftedShader lifted = lift_literals(std::get<Spirv>(spirv), VulkanRunner::kPushWords);
    const std::string key(reinterpret_cast<const char*>(lifted.shape.data()),
                          lifted.shape.size() * sizeof(std::uint32_t));
    Pipeline* pipeline = runner.cached(key);
    if (!pipeline) {
      const auto made =
          runner.add(key, lifted.shape, std::get<ShaderLayout>(scan_spirv(lifted.shape)),
                     lifted.values.size());
      pipeline = std::get<Pipeline*>(made);
    }
    runner.run(*pipeline, lifted.values, 16, 16);
    if ((number + 1) % 500 == 0 || number == 0) {
      std::printf("after %5d shapes: %.1f MiB resident\n", number + 1, resident_mib());
      std::fflush(stdout);
    }
  }
  return 0;
}
