#include "preview/hlsl_compiler.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <map>
#include <set>

namespace volmar::preview {

namespace {

constexpr const char* kEntryPoint = "CSMain";

// Moves the binding of every constant buffer (a Uniform variable of a Block struct) up by
// kCbufferBindingShift. Done on the words rather than through glslang's binding mapper, which
// also rewrites the register spaces of the other resources.
void shift_constant_buffers(Spirv& spirv) {
  constexpr std::uint32_t kOpTypePointer = 32, kOpVariable = 59, kOpDecorate = 71;
  constexpr std::uint32_t kDecorationBlock = 2, kDecorationBinding = 33, kStorageUniform = 2;
  std::set<std::uint32_t> blocks, uniform_block_pointers;
  std::map<std::uint32_t, std::size_t> binding_word;  // variable id -> its binding's word
  std::vector<std::pair<std::uint32_t, std::uint32_t>> variables;  // id, pointer type
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pointers;   // id, pointee, Uniform ones
  for (std::size_t at = 5; at < spirv.size();) {
    const std::uint32_t opcode = spirv[at] & 0xffff, count = spirv[at] >> 16;
    if (count == 0 || at + count > spirv.size()) return;  // the scan reports it
    const std::uint32_t* words = &spirv[at + 1];
    if (opcode == kOpDecorate && count >= 3 && words[1] == kDecorationBlock)
      blocks.insert(words[0]);
    if (opcode == kOpDecorate && count >= 4 && words[1] == kDecorationBinding) {
      binding_word[words[0]] = at + 3;
    }
    if (opcode == kOpTypePointer && count >= 4 && words[1] == kStorageUniform) {
      pointers.emplace_back(words[0], words[2]);
    }
    if (opcode == kOpVariable && count >= 4 && words[2] == kStorageUniform) {
      variables.emplace_back(words[1], words[0]);
    }
    at += count;
  }
  for (const auto& [pointer, pointee] : pointers) {
    if (blocks.contains(pointee)) uniform_block_pointers.insert(pointer);
  }
  for (const auto& [variable, pointer] : variables) {
    const auto binding = binding_word.find(variable);
    if (binding != binding_word.end() && uniform_block_pointers.contains(pointer)) {
      spirv[binding->second] += kCbufferBindingShift;
    }
  }
}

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
  shader.setPreamble("#define VOLMAR_LOOP_CAP_FLAG\n");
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
  shift_constant_buffers(spirv);
  return spirv;
}

}  // namespace volmar::preview
