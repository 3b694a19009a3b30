/*
 * Walks a compiled module's SPIR-V words once, gathering names, decorations, types and variables
 * into maps keyed by id, then turns the variables that need a descriptor into the layout's
 * resources. Classification waits until the walk is over, so it does not depend on the order of
 * the instructions. The first thing the preview cannot bind ends the scan with a message in place
 * of a layout.
 */
#include "preview/spirv_scan.h"

#include <cstring>
#include <map>
#include <string>

namespace volmar::preview {

namespace {

// The SPIR-V opcodes, decorations and enumerants used below.
constexpr std::uint32_t kOpName = 5, kOpExecutionMode = 16, kOpTypeImage = 25, kOpTypeSampler = 26,
                        kOpTypeSampledImage = 27, kOpTypeArray = 28, kOpTypeRuntimeArray = 29,
                        kOpTypeStruct = 30, kOpTypePointer = 32, kOpVariable = 59, kOpDecorate = 71;
constexpr std::uint32_t kModeLocalSize = 17;
constexpr std::uint32_t kDecorationBlock = 2, kDecorationBufferBlock = 3, kDecorationBinding = 33,
                        kDecorationDescriptorSet = 34;
constexpr std::uint32_t kStorageUniformConstant = 0, kStorageUniform = 2, kStorageBuffer = 12;
constexpr std::uint32_t kDim2D = 1;

struct Variable {
  std::uint32_t pointer_type = 0;
  std::uint32_t storage = 0;
};

}  // namespace

std::variant<ShaderLayout, std::string> scan_spirv(const Spirv& spirv) {
  ShaderLayout layout;
  std::map<std::uint32_t, std::uint32_t> set_of, binding_of, pointee_of;
  std::map<std::uint32_t, std::uint32_t> opcode_of;              // type id -> its defining opcode
  std::map<std::uint32_t, std::vector<std::uint32_t>> image_of;  // image type id -> its operands
  std::map<std::uint32_t, bool> buffer_block;
  std::map<std::uint32_t, Variable> variables;
  std::uint32_t loop_cap_flag = 0;  // the id named loopCapReached

  // The module header takes five words. Instructions follow back to back, each one's first word
  // holding its length in the high half and its opcode in the low half: 0x00040047 is four words
  // long with opcode 71, a decoration.
  for (std::size_t at = 5; at < spirv.size();) {
    const std::uint32_t opcode = spirv[at] & 0xffff, count = spirv[at] >> 16;
    // A zero length would leave `at` in place and loop for ever; one past the end would let the
    // cases read beyond the module.
    if (count == 0 || at + count > spirv.size()) return std::string("malformed SPIR-V");
    const std::uint32_t* words = &spirv[at + 1];
    switch (opcode) {
      case kOpName: {
        constexpr char kFlagName[] = "loopCapReached";  // with its NUL: 4 words
        if (count == 6 && std::memcmp(&words[1], kFlagName, sizeof kFlagName) == 0) {
          loop_cap_flag = words[0];
        }
        break;
      }
      case kOpExecutionMode:
        if (count >= 6 && words[1] == kModeLocalSize) {
          layout.group_x = words[2], layout.group_y = words[3], layout.group_z = words[4];
        }
        break;
      case kOpDecorate:
        if (count >= 4 && words[1] == kDecorationBinding) binding_of[words[0]] = words[2];
        if (count >= 4 && words[1] == kDecorationDescriptorSet) set_of[words[0]] = words[2];
        if (count >= 3 && words[1] == kDecorationBufferBlock) buffer_block[words[0]] = true;
        // Does not overwrite an entry, so a type with both decorations stays a buffer block
        // whichever came first.
        if (count >= 3 && words[1] == kDecorationBlock) buffer_block.try_emplace(words[0], false);
        break;
      case kOpTypeImage:
        opcode_of[words[0]] = opcode;
        image_of[words[0]].assign(words, words + count - 1);
        break;
      case kOpTypeSampler:
      case kOpTypeSampledImage:
      case kOpTypeArray:
      case kOpTypeRuntimeArray:
      case kOpTypeStruct:
        opcode_of[words[0]] = opcode;
        break;
      case kOpTypePointer:
        if (count >= 4) pointee_of[words[0]] = words[2];
        break;
      case kOpVariable:
        if (count >= 4) variables[words[1]] = {words[0], words[2]};
        break;
      default:
        break;
    }
    at += count;
  }

  for (const auto& [id, variable] : variables) {
    // Other storage classes, push constants among them, take no descriptor and stay out of the
    // layout.
    if (variable.storage != kStorageUniformConstant && variable.storage != kStorageUniform &&
        variable.storage != kStorageBuffer) {
      continue;
    }
    const std::uint32_t type = pointee_of[variable.pointer_type];
    // A variable that lacks one of these decorations gets 0 for it, since the lookup inserts a
    // zero.
    Resource resource{set_of[id], binding_of[id]};
    // Arrays and combined image samplers were recorded too, but they end in the default case, as
    // does an unrecorded type, whose opcode reads as 0.
    switch (opcode_of[type]) {
      case kOpTypeImage: {
        const auto& image =
            image_of[type];  // result, sampled type, dim, depth, arrayed, ms, sampled
        if (image.size() < 7 || image[2] != kDim2D || image[4] != 0 || image[5] != 0) {
          return std::string("the shader declares an image that is not a plain 2D texture");
        }
        resource.kind = image[6] == 2 ? ResourceKind::kStorageImage : ResourceKind::kSampledImage;
        break;
      }
      case kOpTypeSampler:
        resource.kind = ResourceKind::kSampler;
        break;
      case kOpTypeStruct:
        // A storage buffer is either in its own storage class or a uniform variable whose struct
        // is marked as a buffer block.
        resource.kind = variable.storage == kStorageBuffer || buffer_block[type]
                            ? ResourceKind::kStorageBuffer
                            : ResourceKind::kUniformBuffer;
        break;
      default:
        return std::string("the shader declares a resource the preview cannot provide");
    }
    // If the module lacks the name, the flag id stays 0, which no SPIR-V id uses, so nothing is
    // marked.
    resource.loop_cap_flag = id == loop_cap_flag && resource.kind == ResourceKind::kStorageBuffer;
    // HLSL's register kinds (t, u, b, s) all land on one Vulkan binding number, so t0 beside
    // u0 would be two descriptors in one slot, which drivers do not survive.
    for (const Resource& other : layout.resources) {
      if (other.set == resource.set && other.binding == resource.binding) {
        return "two resources share binding " + std::to_string(resource.binding) +
               " of register space " + std::to_string(resource.set) +
               " (registers such as t0 and u0 of one space)";
      }
    }
    layout.resources.push_back(resource);
  }
  return layout;
}

}  // namespace volmar::preview
