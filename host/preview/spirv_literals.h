// Shaders that differ only in the values typed into their nodes share one pipeline: the scalar
// literals a compiled shader computes with are lifted out of the module into push constants.
// A CPU device such as lavapipe compiles each new pipeline to machine code, which takes tens of
// milliseconds; a new value then costs a push of a few words instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "preview/hlsl_compiler.h"

namespace volmar::preview {

struct LiftedShader {
  // The module, reading its lifted literals from a push-constant array of 32-bit words.
  Spirv shape;
  // The lifted literals' bits, in the order of that array; empty when none were lifted.
  std::vector<std::uint32_t> values;
};

// Lifts the 32-bit integer and float constants that are used only as plain operands of
// arithmetic, comparisons, conversions, composites, stores and calls; the rest (indices into
// structures, sizes, scopes, constants inside constant composites) stay literal. At most
// `max_values` are lifted. `spirv` must be a valid module, as glslang makes it.
LiftedShader lift_literals(const Spirv& spirv, std::size_t max_values);

}  // namespace volmar::preview
