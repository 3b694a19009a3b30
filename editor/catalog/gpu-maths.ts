// The shader author's maths and the inputs of a frame, offered in GPU tasks after the GPU list.
// Inputs typed "number" take a scalar or a float2 to float4, as the arithmetic nodes do; an
// unwired one may hold a typed number.

import type { NodeTypeDefinition, NodeTypeList, PinDefinition } from "./types";

function numberIn(id: string, name: string): PinDefinition {
  return { id, name, type: "data", dataType: "number", hasInput: true };
}

function dataIn(id: string, name: string, dataType: string): PinDefinition {
  return { id, name, type: "data", dataType };
}

function dataOut(id: string, name: string, dataType: string): PinDefinition {
  return { id, name, type: "data", dataType };
}

const RESULT = dataOut("result", "Result", "number");
const X = numberIn("x", "X");

function maths(
  id: string,
  name: string,
  category: string,
  description: string,
  inputs: readonly PinDefinition[],
  result: PinDefinition = RESULT,
): NodeTypeDefinition {
  return { id, name, category, description, inputs, outputs: [result] };
}

/** A function of one value, applied to each component. */
function perComponent(id: string, name: string, category: string, description: string): NodeTypeDefinition {
  return maths(id, name, category, description, [X]);
}

const TRIGONOMETRY = "Trigonometry";
const POWERS = "Powers";
const ROUNDING = "Rounding";
const INTERPOLATION = "Interpolation";
// With the geometry builders: "vec" still finds only the vector makers and breakers.
const VECTOR_MATHS = "Geometry";
const NOISE = "Noise";
const FRAME = "Frame";
const NOISE_COLOUR = "#a3a3a3";
const FRAME_COLOUR = "#06b6d4";

const POSITION = dataIn("p", "P", "vec2");
const FLOAT_RESULT = dataOut("result", "Result", "float");

/** Maths and frame-input node types, in menu order. */
export const GPU_MATHS_NODE_TYPES: NodeTypeList = [
  perComponent("sin", "Sin", TRIGONOMETRY, "Sine of X, an angle in radians."),
  perComponent("cos", "Cos", TRIGONOMETRY, "Cosine of X, an angle in radians."),
  perComponent("tan", "Tan", TRIGONOMETRY, "Tangent of X, an angle in radians."),
  perComponent("asin", "Asin", TRIGONOMETRY, "Angle in radians whose sine is X (X in -1 to 1)."),
  perComponent("acos", "Acos", TRIGONOMETRY, "Angle in radians whose cosine is X (X in -1 to 1)."),
  perComponent("atan", "Atan", TRIGONOMETRY, "Angle in radians whose tangent is X, from -π/2 to π/2."),
  maths(
    "atan2",
    "Atan2",
    TRIGONOMETRY,
    "Angle in radians of the point (X, Y) from the X axis, from -π to π.",
    [numberIn("y", "Y"), X],
  ),
  maths("pow", "Pow", POWERS, "Base raised to the power Exponent (Base at least 0).", [
    numberIn("base", "Base"),
    numberIn("exponent", "Exponent"),
  ]),
  perComponent("exp", "Exp", POWERS, "e raised to the power X."),
  perComponent("exp2", "Exp2", POWERS, "2 raised to the power X."),
  perComponent("log", "Log", POWERS, "Natural logarithm of X (X above 0)."),
  perComponent("log2", "Log2", POWERS, "Base-2 logarithm of X (X above 0)."),
  perComponent("sqrt", "Sqrt", POWERS, "Square root of X (X at least 0)."),
  perComponent("rsqrt", "Rsqrt", POWERS, "One over the square root of X (X above 0)."),
  perComponent("floor", "Floor", ROUNDING, "Largest whole number not above X."),
  perComponent("ceil", "Ceil", ROUNDING, "Smallest whole number not below X."),
  perComponent("round", "Round", ROUNDING, "Nearest whole number to X; halves go to the even one."),
  perComponent("trunc", "Trunc", ROUNDING, "X without its fraction, towards zero."),
  perComponent("frac", "Frac", ROUNDING, "Fraction of X: X minus Floor(X), from 0 up to 1."),
  perComponent("sign", "Sign", ROUNDING, "-1 when X is below 0, 0 at 0, 1 above."),
  maths("lerp", "Lerp", INTERPOLATION, "Blend of A and B by the weight T: A at 0, B at 1, A + (B - A) × T.", [
    numberIn("a", "A"),
    numberIn("b", "B"),
    numberIn("t", "T"),
  ]),
  maths("step", "Step", INTERPOLATION, "1 where X is at least Edge, else 0: a hard edge.", [
    numberIn("edge", "Edge"),
    X,
  ]),
  maths(
    "smoothstep",
    "Smoothstep",
    INTERPOLATION,
    "0 below Edge 0, 1 above Edge 1, a smooth S-curve between: a soft edge.",
    [numberIn("edge0", "Edge 0"), numberIn("edge1", "Edge 1"), X],
  ),
  perComponent("saturate", "Saturate", INTERPOLATION, "X clamped to 0 to 1."),
  measure("length", "Length", "Length of the vector V.", [numberIn("v", "V")]),
  measure("distance", "Distance", "Distance between the points A and B.", [
    numberIn("a", "A"),
    numberIn("b", "B"),
  ]),
  measure("dot", "Dot", "Dot product of A and B: the sum of their components' products.", [
    numberIn("a", "A"),
    numberIn("b", "B"),
  ]),
  maths(
    "cross",
    "Cross",
    VECTOR_MATHS,
    "Cross product of two float3: perpendicular to both.",
    [dataIn("a", "A", "vec3"), dataIn("b", "B", "vec3")],
    dataOut("result", "Result", "vec3"),
  ),
  maths("normalize", "Normalize", VECTOR_MATHS, "V scaled to length 1, same direction.", [
    numberIn("v", "V"),
  ]),
  maths(
    "reflect",
    "Reflect",
    VECTOR_MATHS,
    "Direction I mirrored about the surface normal N (N of length 1).",
    [numberIn("i", "I"), numberIn("n", "N")],
  ),
  noise(
    "value_noise",
    "Value Noise",
    "Smoothly blended random values at whole-number points around P; 0 to 1.",
  ),
  noise(
    "gradient_noise",
    "Gradient Noise",
    "Perlin-style noise of P from random slopes at whole-number points; about -1 to 1.",
  ),
  noise(
    "cellular_noise",
    "Cellular Noise",
    "Voronoi: distance from P to the nearest of random points, one per unit cell.",
  ),
  frameInput("time", "Time", "Seconds since the program started (the preview's clock while it plays).", [
    dataOut("seconds", "Seconds", "float"),
  ]),
  frameInput("frame", "Frame", "Number of the frame being drawn, from 0.", [
    dataOut("index", "Index", "uint"),
  ]),
  frameInput("resolution", "Resolution", "Output size in pixels.", [
    dataOut("size", "Size", "uvec2"),
    dataOut("width", "Width", "uint"),
    dataOut("height", "Height", "uint"),
  ]),
  frameInput("uv", "UV", "This pixel's centre divided by the output size: 0 to 1 across the image.", [
    dataOut("uv", "UV", "vec2"),
  ]),
  frameInput("mouse", "Mouse", "The pointer's last place over the output, in pixels.", [
    dataOut("position", "Position", "vec2"),
  ]),
];

/** A float measured from vectors. */
function measure(
  id: string,
  name: string,
  description: string,
  inputs: readonly PinDefinition[],
): NodeTypeDefinition {
  return maths(id, name, VECTOR_MATHS, description, inputs, FLOAT_RESULT);
}

/** A noise of a float2, deterministic: the same P gives the same value in every shader. */
function noise(id: string, name: string, description: string): NodeTypeDefinition {
  return { ...maths(id, name, NOISE, description, [POSITION], FLOAT_RESULT), indicatorColor: NOISE_COLOUR };
}

function frameInput(
  id: string,
  name: string,
  description: string,
  outputs: readonly PinDefinition[],
): NodeTypeDefinition {
  return { id, name, category: FRAME, description, indicatorColor: FRAME_COLOUR, inputs: [], outputs };
}
