#include "preview/hlsl_compiler.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

namespace volmar::preview {

namespace {

constexpr const char* kEntryPoint = "CSMain";

std::string failure(std::string diagnostics) {
  while (!diagnostics.empty() && (diagnostics.back() == '\n' || diagnostics.back() == ' ')) {
    diagnostics.pop_back();
  }
  return "Shader failed to compile:\n" + diagnostics;
}

}  // namespace

HlslCompiler::HlslCompiler() { glslang::InitializeProcess(); }
HlslCompiler::~HlslCompiler() { glslang::FinalizeProcess(); }

std::variant<Spirv, std::string> HlslCompiler::compile(const std::string& hlsl) const {
  const auto messages =
      static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl);
  glslang::TShader shader(EShLangCompute);
  const char* text = hlsl.data();
  const int length = static_cast<int>(hlsl.size());
  shader.setStringsWithLengths(&text, &length, 1);
  shader.setEntryPoint(kEntryPoint);
  shader.setSourceEntryPoint(kEntryPoint);
  shader.setEnvInput(glslang::EShSourceHlsl, EShLangCompute, glslang::EShClientVulkan, 100);
  shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_1);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_3);
  // The output is an RGBA8 image, as in the generated program; HLSL's RWTexture2D<float4>
  // names no storage format, so none is written into the SPIR-V.
  shader.setNoStorageFormat(true);
  if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
    return failure(shader.getInfoLog());
  }
  glslang::TProgram program;
  program.addShader(&shader);
  if (!program.link(messages)) return failure(program.getInfoLog());
  // glslang only warns about a missing entry point; without one there is nothing to run.
  const glslang::TIntermediate* intermediate = program.getIntermediate(EShLangCompute);
  if (!intermediate ||
      std::string(program.getInfoLog()).find("Entry point not found") != std::string::npos) {
    return failure(std::string("Entry point not found: ") + kEntryPoint);
  }
  Spirv spirv;
  spv::SpvBuildLogger logger;
  glslang::SpvOptions options;
  options.disableOptimizer = true;
  glslang::GlslangToSpv(*intermediate, spirv, &logger, &options);
  if (spirv.empty()) return failure(logger.getAllMessages());
  return spirv;
}

}  // namespace volmar::preview
