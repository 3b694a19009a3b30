// What the maths and frame-input nodes mean in HLSL: one intrinsic call or helper per maths node,
// the helpers written once per shader, and the frame's inputs in a constant buffer at b0 that
// the program (and the preview) fills before each frame.

import type { NodeMeaning, StatementParts } from "./nodeMeanings";
import { bracketed, FLOAT, typeName, UINT, type ValueType, widestFloatType } from "./valueTypes";

const FLOAT2: ValueType = { component: "float", width: 2 };
const FLOAT3: ValueType = { component: "float", width: 3 };
const UINT2: ValueType = { component: "uint", width: 2 };

/**
 * `type value = call(args);`, the value standing for the "result" output. `scalar` writes the
 * call for scalar operands where HLSL defines the function for vectors only.
 */
function declaration(name: string, scalar?: (args: readonly string[]) => string) {
  return ({ args, value, result, operand }: StatementParts): string =>
    `${typeName(result)} ${value} = ${
      scalar && operand.width === 1 ? scalar(args.map(bracketed)) : `${name}(${args.join(", ")})`
    };`;
}

// The vector geometry of one component, as the functions' definitions give it.
const SCALAR_FORMS: Readonly<Record<string, (args: readonly string[]) => string>> = {
  length: ([v]) => `abs(${v})`,
  distance: ([a, b]) => `abs(${a} - ${b})`,
  dot: ([a, b]) => `${a} * ${b}`,
  normalize: ([v]) => `${v} / abs(${v})`,
  reflect: ([i, n]) => `${i} - 2.0 * ${n} * ${i} * ${n}`,
};

/**
 * A maths function computing in floats: by default every operand as floatN, N the most
 * components of any operand (scalars splat, integers become floats), the result of that type.
 */
function maths(
  name: string,
  inputs: readonly string[],
  options: { operand?: ValueType; result?: ValueType; prefix?: string } = {},
): [string, NodeMeaning] {
  const { operand, result } = options;
  return [
    name,
    {
      inputs,
      prefix: options.prefix ?? name,
      operand: operand ? () => operand : widestFloatType,
      ...(result && { result: () => result }),
      statement: declaration(name, SCALAR_FORMS[name]),
    },
  ];
}

const perComponent = (name: string) => maths(name, ["x"]);
const measure = (name: string, inputs: readonly string[]) => maths(name, inputs, { result: FLOAT });
const noise = (name: HelperName) => maths(name, ["p"], { operand: FLOAT2, result: FLOAT, prefix: "noise" });

/** The maths node types' meanings, by type id. */
export const GPU_MATHS_MEANINGS: readonly (readonly [string, NodeMeaning])[] = [
  ...["sin", "cos", "tan", "asin", "acos", "atan"].map(perComponent),
  maths("atan2", ["y", "x"]),
  maths("pow", ["base", "exponent"]),
  ...["exp", "exp2", "log", "log2", "sqrt", "rsqrt"].map(perComponent),
  ...["floor", "ceil", "round", "trunc", "frac", "sign"].map(perComponent),
  maths("lerp", ["a", "b", "t"]),
  maths("step", ["edge", "x"]),
  maths("smoothstep", ["edge0", "edge1", "x"]),
  perComponent("saturate"),
  measure("length", ["v"]),
  measure("distance", ["a", "b"]),
  measure("dot", ["a", "b"]),
  maths("cross", ["a", "b"], { operand: FLOAT3 }),
  maths("normalize", ["v"]),
  maths("reflect", ["i", "n"]),
  noise("value_noise"),
  noise("gradient_noise"),
  noise("cellular_noise"),
];

/** A frame input: its outputs stand for these expressions; no statement, except UV's. */
function frameInput(
  outputs: Readonly<Record<string, readonly [text: string, type: ValueType]>>,
): NodeMeaning {
  return {
    inputs: [],
    statement: () => "",
    outputs: () =>
      Object.fromEntries(Object.entries(outputs).map(([pin, [text, type]]) => [pin, { text, type }])),
  };
}

/** The frame-input node types' meanings. Resolution and UV come from the output's size. */
export const FRAME_INPUT_MEANINGS: readonly (readonly [string, NodeMeaning])[] = [
  ["time", frameInput({ seconds: ["_time", FLOAT] })],
  ["frame", frameInput({ index: ["_frame", UINT] })],
  ["mouse", frameInput({ position: ["_mouse", FLOAT2] })],
  [
    "resolution",
    frameInput({
      size: ["uint2(_width, _height)", UINT2],
      width: ["_width", UINT],
      height: ["_height", UINT],
    }),
  ],
  [
    "uv",
    {
      inputs: [],
      prefix: "uv",
      result: () => FLOAT2,
      statement: ({ value }) =>
        `float2 ${value} = (float2(_thread_x, _thread_y) + 0.5) / float2(_width, _height);`,
      outputs: ({ value }) => ({ uv: { text: value, type: FLOAT2 } }),
    },
  ],
];

/** The frame inputs a shader reads from its constant buffer; the others come from its size. */
export const ANIMATING_TYPES: ReadonlySet<string> = new Set(["time", "frame", "mouse"]);

// Deterministic noise: an integer hash of the lattice cell (exact on every device), so the
// preview, the program and the reference evaluator agree. Cells come from floor(p) as int2.
const HELPER_TEXT = {
  noise_hash: `uint noise_hash(int2 cell)
{
    uint h = (uint)cell.x * 0x8da6b343u ^ (uint)cell.y * 0xd8163841u;
    h = (h ^ (h >> 16)) * 0x7feb352du;
    h = (h ^ (h >> 15)) * 0x846ca68bu;
    return h ^ (h >> 16);
}`,
  value_noise: `float value_noise(float2 p)
{
    float2 i = floor(p);
    float2 f = p - i;
    float2 u = f * f * (3.0 - 2.0 * f);
    int2 cell = (int2)i;
    float a = (float)(noise_hash(cell) >> 8) / 16777216.0;
    float b = (float)(noise_hash(cell + int2(1, 0)) >> 8) / 16777216.0;
    float c = (float)(noise_hash(cell + int2(0, 1)) >> 8) / 16777216.0;
    float d = (float)(noise_hash(cell + int2(1, 1)) >> 8) / 16777216.0;
    return lerp(lerp(a, b, u.x), lerp(c, d, u.x), u.y);
}`,
  gradient_noise: `float noise_slope(int2 cell, float2 offset)
{
    uint h = noise_hash(cell);
    return ((h & 1u) != 0u ? offset.x : -offset.x) + ((h & 2u) != 0u ? offset.y : -offset.y);
}

float gradient_noise(float2 p)
{
    float2 i = floor(p);
    float2 f = p - i;
    float2 u = f * f * f * (f * (f * 6.0 - 15.0) + 10.0);
    int2 cell = (int2)i;
    float a = noise_slope(cell, f);
    float b = noise_slope(cell + int2(1, 0), f - float2(1.0, 0.0));
    float c = noise_slope(cell + int2(0, 1), f - float2(0.0, 1.0));
    float d = noise_slope(cell + int2(1, 1), f - float2(1.0, 1.0));
    return lerp(lerp(a, b, u.x), lerp(c, d, u.x), u.y);
}`,
  cellular_noise: `float cellular_noise(float2 p)
{
    float2 i = floor(p);
    float2 f = p - i;
    int2 cell = (int2)i;
    float nearest = 8.0;
    for (int y = -1; y <= 1; y++)
    {
        for (int x = -1; x <= 1; x++)
        {
            uint h = noise_hash(cell + int2(x, y));
            float2 feature = float2((float)x, (float)y) + float2((float)(h & 0xffffu), (float)(h >> 16)) / 65536.0;
            float2 d = feature - f;
            nearest = min(nearest, dot(d, d));
        }
    }
    return sqrt(nearest);
}`,
} as const;

export type HelperName = Exclude<keyof typeof HELPER_TEXT, "noise_hash">;

/**
 * What a shader declares above its entry point for the node types it emits, in a fixed order:
 * the frame's inputs when it reads any, then each helper once, the shared hash first. Nothing
 * for a shader without these types, whose text stays as it was.
 */
export function shaderDeclarations(emittedTypes: ReadonlySet<string>): string[] {
  const noises = (["value_noise", "gradient_noise", "cellular_noise"] as const).filter((name) =>
    emittedTypes.has(name),
  );
  return [
    ...([...ANIMATING_TYPES].some((type) => emittedTypes.has(type)) ? [FRAME_INPUTS_DECLARATION] : []),
    ...(noises.length > 0 ? [HELPER_TEXT.noise_hash] : []),
    ...noises.map((name) => HELPER_TEXT[name]),
  ];
}

/**
 * The frame's inputs as the shader reads them: 32-bit root constants at b0 in the program, a
 * uniform buffer in the preview. Four words: time in seconds, frame number, pointer x and y.
 */
const FRAME_INPUTS_DECLARATION = `// Inputs of the frame, set before each frame
cbuffer FrameInputs : register(b0)
{
    float _time;
    uint _frame;
    float2 _mouse;
};`;

/** Words in the frame's constant buffer. */
export const FRAME_INPUT_WORDS = 4;
