/*
 * Rewrites a SPIR-V module so that 32-bit scalar constants used purely as values are read from a
 * push-constant array, and hands back their bits separately. Modules that differ only in the bits
 * of lifted constants therefore give the same shape. The work runs in passes over one instruction
 * list: collect the constants, judge their uses, give out array slots, then copy the module with
 * new declarations, loads and replaced operands. The order matters, as a constant's declaration
 * may go only once every use of it is known to be replaceable.
 */
#include "preview/spirv_literals.h"

#include <glslang/SPIRV/spirv.hpp>

#include <map>
#include <optional>
#include <set>

namespace volmar::preview {

namespace {

constexpr std::size_t kHeaderWords = 5;
constexpr std::size_t kBoundWord = 3;

// The count includes this first word: OpLoad (61) with three operands has 4 words and gives
// 0x0004003D.
std::uint32_t word0(spv::Op opcode, std::size_t count) {
  return static_cast<std::uint32_t>(count) << 16 | static_cast<std::uint32_t>(opcode);
}

// Where an instruction takes plain values: the range of its words that are value operands, or
// nothing for instructions whose operands may need to be constants.
std::optional<std::pair<std::size_t, std::size_t>> value_operands(spv::Op opcode,
                                                                  std::size_t count) {
  // Positions count from the opcode word as 0, and the end is exclusive. An opcode missing here
  // blocks lifting for the constants it uses, so add one only if all operands in its range may be
  // run-time values.
  switch (opcode) {
    case spv::OpStore:
      return std::pair<std::size_t, std::size_t>{2, 3};  // the object, not the pointer
    case spv::OpReturnValue:
      return std::pair<std::size_t, std::size_t>{1, 2};
    case spv::OpExtInst:  // set, instruction number, then values
      return std::pair<std::size_t, std::size_t>{5, count};
    case spv::OpFunctionCall:  // function, then arguments
      return std::pair<std::size_t, std::size_t>{4, count};
    case spv::OpCompositeConstruct:
    case spv::OpPhi:
    case spv::OpConvertFToU:
    case spv::OpConvertFToS:
    case spv::OpConvertSToF:
    case spv::OpConvertUToF:
    case spv::OpBitcast:
    case spv::OpSNegate:
    case spv::OpFNegate:
    case spv::OpIAdd:
    case spv::OpFAdd:
    case spv::OpISub:
    case spv::OpFSub:
    case spv::OpIMul:
    case spv::OpFMul:
    case spv::OpUDiv:
    case spv::OpSDiv:
    case spv::OpFDiv:
    case spv::OpUMod:
    case spv::OpSRem:
    case spv::OpSMod:
    case spv::OpFRem:
    case spv::OpFMod:
    case spv::OpVectorTimesScalar:
    case spv::OpDot:
    case spv::OpSelect:
    case spv::OpIEqual:
    case spv::OpINotEqual:
    case spv::OpUGreaterThan:
    case spv::OpSGreaterThan:
    case spv::OpUGreaterThanEqual:
    case spv::OpSGreaterThanEqual:
    case spv::OpULessThan:
    case spv::OpSLessThan:
    case spv::OpULessThanEqual:
    case spv::OpSLessThanEqual:
    case spv::OpFOrdEqual:
    case spv::OpFUnordEqual:
    case spv::OpFOrdNotEqual:
    case spv::OpFUnordNotEqual:
    case spv::OpFOrdLessThan:
    case spv::OpFUnordLessThan:
    case spv::OpFOrdGreaterThan:
    case spv::OpFUnordGreaterThan:
    case spv::OpFOrdLessThanEqual:
    case spv::OpFUnordLessThanEqual:
    case spv::OpFOrdGreaterThanEqual:
    case spv::OpFUnordGreaterThanEqual:
    case spv::OpShiftRightLogical:
    case spv::OpShiftRightArithmetic:
    case spv::OpShiftLeftLogical:
    case spv::OpBitwiseOr:
    case spv::OpBitwiseXor:
    case spv::OpBitwiseAnd:
    case spv::OpNot:
      // Words 1 and 2 are the result type and result id. For OpPhi the range also covers the
      // parent labels, which is harmless because a label's id is never a constant's.
      return std::pair<std::size_t, std::size_t>{3, count};
    default:
      // OpAccessChain, for one, ends up here: an index into a struct has to be a constant.
      return std::nullopt;
  }
}

// Words of these instructions are names, literals or ids that cannot be a constant, so a word
// that equals a constant's id there is no use of it.
bool names_no_constant(spv::Op opcode) {
  switch (opcode) {
    case spv::OpCapability:
    case spv::OpExtension:
    case spv::OpExtInstImport:
    case spv::OpMemoryModel:
    case spv::OpEntryPoint:
    case spv::OpExecutionMode:
    case spv::OpSource:
    case spv::OpSourceExtension:
    case spv::OpSourceContinued:
    case spv::OpString:
    case spv::OpMemberName:
    case spv::OpMemberDecorate:
    case spv::OpModuleProcessed:
    case spv::OpLine:
    case spv::OpNoLine:
      return true;
    default:
      return false;
  }
}

// A constant starts out liftable and a single use outside a value operand rules it out for good;
// it must also have at least one value use to earn a slot.
struct Literal {
  std::uint32_t type = 0;
  std::uint32_t bits = 0;
  bool liftable = true;
  bool used = false;
};

struct Instruction {
  std::size_t at;
  spv::Op opcode;
  std::size_t count;
};

}  // namespace

// Returns the module unchanged with no values if it is malformed, if nothing qualifies or if
// max_values is 0. Constants beyond max_values simply stay constants.
LiftedShader lift_literals(const Spirv& spirv, std::size_t max_values) {
  std::vector<Instruction> instructions;
  for (std::size_t at = kHeaderWords; at < spirv.size();) {
    const std::size_t count = spirv[at] >> 16;
    if (count == 0 || at + count > spirv.size()) return {spirv, {}};
    instructions.push_back({at, static_cast<spv::Op>(spirv[at] & 0xffff), count});
    at += count;
  }

  // The 32-bit scalar types and the constants of those types.
  std::map<std::uint32_t, bool> scalar_is_float;  // type id -> float (else integer)
  std::map<std::uint32_t, bool> integer_is_signed;
  std::optional<std::uint32_t> uint_type;
  std::map<std::uint32_t, Literal> literals;  // constant id -> its value
  // One pass is enough because SPIR-V declares a type before the constants that use it. A 64-bit
  // constant takes 5 words and so is passed over.
  for (const auto& [at, opcode, count] : instructions) {
    const std::uint32_t* words = &spirv[at];
    if (opcode == spv::OpTypeFloat && count == 3 && words[2] == 32) {
      scalar_is_float[words[1]] = true;
    } else if (opcode == spv::OpTypeInt && count == 4 && words[2] == 32) {
      scalar_is_float[words[1]] = false;
      integer_is_signed[words[1]] = words[3] != 0;
      // Remembered for reuse, since SPIR-V forbids declaring the same integer type twice.
      if (words[3] == 0) uint_type = words[1];
    } else if (opcode == spv::OpConstant && count == 4 && scalar_is_float.contains(words[1])) {
      literals[words[2]] = {words[1], words[3]};
    }
  }

  // Which constants are used only where any value may stand, and in which functions.
  std::map<std::size_t, std::set<std::uint32_t>> used_in;  // OpFunction's index -> constants
  std::optional<std::size_t> function;
  for (std::size_t index = 0; index < instructions.size(); ++index) {
    const auto& [at, opcode, count] = instructions[index];
    if (opcode == spv::OpFunction) function = index;
    if (opcode == spv::OpFunctionEnd) function.reset();
    if (names_no_constant(opcode)) continue;
    // The declaration holds the constant's own id, which would otherwise count as a use that
    // forbids lifting.
    if (opcode == spv::OpConstant && literals.contains(spirv[at + 2])) continue;
    // Outside a function nothing can be loaded, so a use there, such as in OpConstantComposite,
    // keeps the constant in place.
    const auto values = function ? value_operands(opcode, count) : std::nullopt;
    // A name or decoration refers to its target in its first operand; the rest are literals.
    const std::size_t end = opcode == spv::OpName || opcode == spv::OpDecorate ? 2 : count;
    // Some scanned words are literals that may happen to equal a constant's id; such a match only
    // keeps that constant from being lifted. A named or decorated constant also stays, so its
    // OpName or OpDecorate never loses its target.
    for (std::size_t word = 1; word < end; ++word) {
      const auto found = literals.find(spirv[at + word]);
      if (found == literals.end()) continue;
      if (values && word >= values->first && word < values->second) {
        found->second.used = true;
        used_in[*function].insert(found->first);
      } else {
        found->second.liftable = false;
      }
    }
  }

  // The push-constant array index of each lifted constant, in the order of their ids.
  std::map<std::uint32_t, std::uint32_t> slot_of;
  LiftedShader lifted;
  // The map runs in ascending id order: if ids 12 and 20 qualify, they get slots 0 and 1.
  for (const auto& [id, literal] : literals) {
    if (!literal.liftable || !literal.used || lifted.values.size() == max_values) continue;
    slot_of[id] = static_cast<std::uint32_t>(lifted.values.size());
    lifted.values.push_back(literal.bits);
  }
  if (lifted.values.empty()) return {spirv, {}};

  std::uint32_t bound = spirv[kBoundWord];
  // The header's bound is above every id in use, so counting up from it gives unused ids; the
  // raised bound is written back at the end.
  const auto fresh = [&bound] { return bound++; };
  const bool new_uint = !uint_type;
  const std::uint32_t uint_id = new_uint ? fresh() : *uint_type;
  const std::uint32_t length = fresh(), array = fresh(), block = fresh(), block_pointer = fresh(),
                      word_pointer = fresh(), variable = fresh();
  std::vector<std::uint32_t> index_constants;
  for (std::size_t slot = 0; slot < lifted.values.size(); ++slot)
    index_constants.push_back(fresh());

  Spirv& out = lifted.shape;
  out.assign(spirv.begin(), spirv.begin() + kHeaderWords);
  const auto emit = [&out](spv::Op opcode, std::initializer_list<std::uint32_t> operands) {
    out.push_back(word0(opcode, operands.size() + 1));
    out.insert(out.end(), operands);
  };
  bool decorated = false, declared = false;
  // Within a function: its constants read so far (constant id -> the value's new id).
  std::map<std::uint32_t, std::uint32_t> read;
  std::size_t function_index = 0;
  bool in_prologue = false;  // between a function's first label and its first non-variable
  for (std::size_t index = 0; index < instructions.size(); ++index) {
    const auto& [at, opcode, count] = instructions[index];
    const bool is_type = opcode >= spv::OpTypeVoid && opcode <= spv::OpTypeForwardPointer;
    if (!decorated && (is_type || opcode == spv::OpConstant)) {
      // Decorations must come before all types and constants, so they go ahead of the first of
      // these. Stride 4 packs the 32-bit values without gaps.
      emit(spv::OpDecorate, {array, spv::DecorationArrayStride, 4});
      emit(spv::OpDecorate, {block, spv::DecorationBlock});
      emit(spv::OpMemberDecorate, {block, 0, spv::DecorationOffset, 0});
      decorated = true;
    }
    if (!declared && opcode == spv::OpFunction) {
      // Placed just before the first function, where the module's other types and constants are
      // already declared and global declarations are still allowed.
      if (new_uint) emit(spv::OpTypeInt, {uint_id, 32, 0});
      emit(spv::OpConstant, {uint_id, length, static_cast<std::uint32_t>(lifted.values.size())});
      for (std::size_t slot = 0; slot < index_constants.size(); ++slot) {
        emit(spv::OpConstant, {uint_id, index_constants[slot], static_cast<std::uint32_t>(slot)});
      }
      emit(spv::OpTypeArray, {array, uint_id, length});
      emit(spv::OpTypeStruct, {block, array});
      emit(spv::OpTypePointer, {block_pointer, spv::StorageClassPushConstant, block});
      emit(spv::OpTypePointer, {word_pointer, spv::StorageClassPushConstant, uint_id});
      emit(spv::OpVariable, {block_pointer, variable, spv::StorageClassPushConstant});
      declared = true;
    }
    if (opcode == spv::OpConstant && slot_of.contains(spirv[at + 2])) continue;
    if (opcode == spv::OpFunction) {
      function_index = index;
      // Ids loaded in one function are not valid in another, so each function loads its own.
      read.clear();
    }
    // A function's variables must come first in its entry block, so the loads wait until after
    // them.
    if (in_prologue && opcode != spv::OpVariable) {
      // Each constant the function uses is read once, where every later use is dominated.
      for (const std::uint32_t id : used_in[function_index]) {
        const auto slot = slot_of.find(id);
        // used_in also holds constants that were later ruled out or did not fit; they have no
        // slot.
        if (slot == slot_of.end()) continue;
        const Literal& literal = literals[id];
        const std::uint32_t pointer = fresh(), word = fresh();
        // The first index picks member 0 of the block and the second the array slot; the constant
        // 0 serves for both when the slot is 0.
        emit(spv::OpAccessChain,
             {word_pointer, pointer, variable, index_constants[0], index_constants[slot->second]});
        emit(spv::OpLoad, {uint_id, word, pointer});
        if (literal.type == uint_id) {
          read[id] = word;
        } else {
          // The array holds unsigned words, so other types get their bits back unchanged:
          // 0x3F800000 becomes the float 1.0.
          read[id] = fresh();
          emit(spv::OpBitcast, {literal.type, read[id], word});
        }
      }
      in_prologue = false;
    }
    const std::size_t start = out.size();
    // Copied first and patched in the output, so the input stays intact and its offsets remain
    // valid.
    out.insert(out.end(), spirv.begin() + at, spirv.begin() + at + count);
    if (const auto values = value_operands(opcode, count); values && !read.empty()) {
      for (std::size_t word = values->first; word < values->second; ++word) {
        if (const auto found = read.find(out[start + word]); found != read.end()) {
          out[start + word] = found->second;
        }
      }
    }
    // Only the entry block's label follows the function's header or parameters; labels of later
    // blocks do not trigger another round of loads.
    if (opcode == spv::OpLabel && (instructions[index - 1].opcode == spv::OpFunction ||
                                   instructions[index - 1].opcode == spv::OpFunctionParameter)) {
      in_prologue = true;
    }
  }
  out[kBoundWord] = bound;
  return lifted;
}

}  // namespace volmar::preview
