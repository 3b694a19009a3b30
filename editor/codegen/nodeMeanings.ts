// What each plain node type computes: one table entry per type, giving the inputs it reads, the
// type it computes in and the HLSL statement it writes. Flow, variables and subgraphs are not
// plain: the emitter builds them (nodeStatements.ts).

import { FRAME_INPUT_MEANINGS, GPU_MATHS_MEANINGS } from "./gpuMaths";
import {
  BOOL,
  bracketed,
  FLOAT,
  INT,
  type InputType,
  type Typed,
  typeName,
  UINT,
  type ValueType,
  widestType,
} from "./valueTypes";

/** What a statement is built from. */
export interface StatementParts {
  /** The inputs in the entry's order, converted to `operand` when the entry has one. */
  readonly args: readonly string[];
  /** The value name ("" for entries without a prefix). */
  readonly value: string;
  /** The constant's typed text or default (constants only). */
  readonly constant: string;
  /** The type the node computes in. */
  readonly operand: ValueType;
  /** The declared value's type. */
  readonly result: ValueType;
}

export interface NodeMeaning {
  /** Input pins, resolved in this order before the value name is allocated. */
  readonly inputs: readonly string[];
  /** Prefix of the value name; entries without one declare no value. */
  readonly prefix?: string;
  /**
   * The type the node computes in, from its inputs' types; every input is converted to it.
   * Entries without one write their inputs as they come, as they always have.
   */
  readonly operand?: (inputs: readonly InputType[]) => ValueType;
  /**
   * Without an operand type: the type of each input. Inputs are written as they come but for a
   * vector of another width, which HLSL would not take (or only with a warning the build refuses).
   * Only Texture Write has it: the other nodes that predate typed arithmetic keep their text.
   */
  readonly expects?: readonly ValueType[];
  /** The declared value's type, from the operand type; the operand type itself when absent. */
  readonly result?: (operand: ValueType) => ValueType;
  /** Constants read their own typed "value", or this default; wires play no part. */
  readonly constantDefault?: string;
  /** The statement; "" for none. */
  readonly statement: (parts: StatementParts) => string;
  /** The expressions the outputs stand for, by pin id; the value is "result" when absent. */
  readonly outputs?: (parts: StatementParts) => Readonly<Record<string, Typed>>;
}

const THE_OUTPUT_TEXTURE = "outputBuffer";
const FLOAT2: ValueType = { component: "float", width: 2 };
const FLOAT3: ValueType = { component: "float", width: 3 };
const FLOAT4: ValueType = { component: "float", width: 4 };
const UINT2: ValueType = { component: "uint", width: 2 };
const UINT3: ValueType = { component: "uint", width: 3 };
/** Outside the type system: the texture a buffer pin stands for. */
const TEXTURE: Typed = { text: THE_OUTPUT_TEXTURE, type: "adaptive", buffer: true };

const fixed = (type: ValueType) => (): ValueType => type;
const toBool = (): ValueType => BOOL;

/** `type value = text;` with the value registered as "result" by default. */
function declaration(text: (parts: StatementParts) => string) {
  return (parts: StatementParts): string => `${typeName(parts.result)} ${parts.value} = ${text(parts)};`;
}

/** Outputs of the entries that declare one value under one pin. */
function valueAt(pinId: string) {
  return (parts: StatementParts): Record<string, Typed> => ({
    [pinId]: { text: parts.value, type: parts.result },
  });
}

/** The components of an id triple (`name` + separator + axis), and the triple. */
function axes(name: string, separator: string, whole: string): () => Record<string, Typed> {
  return () => ({
    x: { text: `${name}${separator}x`, type: UINT },
    y: { text: `${name}${separator}y`, type: UINT },
    z: { text: `${name}${separator}z`, type: UINT },
    xyz: { text: whole, type: UINT3 },
  });
}

/** Typed arithmetic with an operator between two inputs. */
function binary(prefix: string, operator: string): NodeMeaning {
  return {
    inputs: ["a", "b"],
    prefix,
    operand: widestType,
    statement: declaration(({ args: [a, b] }) => `${a} ${operator} ${b}`),
  };
}

/** Typed arithmetic through an HLSL function of the inputs. */
function call(
  prefix: string,
  inputs: readonly string[],
  text: (args: readonly string[]) => string,
): NodeMeaning {
  return { inputs, prefix, operand: widestType, statement: declaration(({ args }) => text(args)) };
}

/** A comparison in the inputs' widest type; vectors compare every component. */
function comparison(prefix: string, operator: string, join: "all" | "any" = "all"): NodeMeaning {
  return {
    inputs: ["a", "b"],
    prefix,
    operand: widestType,
    result: toBool,
    statement: declaration(({ args: [a, b], operand }) =>
      operand.width === 1 ? `${a} ${operator} ${b}` : `${join}(${a} ${operator} ${b})`,
    ),
  };
}

function logic(prefix: string, text: (args: readonly string[]) => string, inputs = ["a", "b"]): NodeMeaning {
  return { inputs, prefix, operand: toBool, statement: declaration(({ args }) => text(args)) };
}

/** A divisor that is never zero: integer division by zero is undefined on GPUs. */
function safeDivisor(divisor: string, type: ValueType): string {
  return `(${divisor} + (${typeName(type)})(${divisor} == 0))`;
}

function breaker(width: 2 | 3 | 4): NodeMeaning {
  const type: ValueType = { component: "float", width };
  const names = ["x", "y", "z", "w"].slice(0, width);
  return {
    inputs: ["vec"],
    prefix: "parts",
    operand: fixed(type),
    statement: declaration(({ args: [vec] }) => vec),
    outputs: ({ value }) =>
      Object.fromEntries(names.map((name) => [name, { text: `${value}.${name}`, type: FLOAT }])),
  };
}

function maker(prefix: string, type: ValueType, inputs: readonly string[], pinId = "result"): NodeMeaning {
  const name = typeName(type);
  return {
    inputs,
    prefix,
    result: fixed(type),
    statement: ({ args, value }) => `${name} ${value} = ${name}(${args.join(", ")});`,
    outputs: valueAt(pinId),
  };
}

function constant(prefix: string, type: ValueType, constantDefault: string): NodeMeaning {
  return {
    inputs: [],
    prefix,
    result: fixed(type),
    constantDefault,
    statement: declaration(({ constant: text }) => text),
    outputs: valueAt("value"),
  };
}

function conversion(prefix: string, type: ValueType): NodeMeaning {
  return {
    inputs: ["value"],
    prefix,
    result: fixed(type),
    statement: declaration(({ args: [value] }) => `(${typeName(type)})${value}`),
  };
}

const NO_STATEMENT = (): string => "";

/** The plain node types' meanings. Add an entry to teach the emitter a node type. */
export const NODE_MEANINGS: ReadonlyMap<string, NodeMeaning> = new Map<string, NodeMeaning>([
  ["gpu_task_entry", { inputs: [], statement: NO_STATEMENT, outputs: () => ({}) }],
  ["gpu_task_result", { inputs: [], statement: NO_STATEMENT, outputs: () => ({}) }],
  ["thread_id", { inputs: [], statement: NO_STATEMENT, outputs: axes("_thread", "_", "_thread_xyz") }],
  ["group_id", { inputs: [], statement: NO_STATEMENT, outputs: axes("Gid", ".", "Gid") }],
  ["group_thread_id", { inputs: [], statement: NO_STATEMENT, outputs: axes("GTid", ".", "GTid") }],
  [
    "variable_set_buffer",
    {
      inputs: [],
      statement: NO_STATEMENT,
      outputs: () => ({ buffer_out: TEXTURE }),
    },
  ],
  ["make_color", maker("color", FLOAT4, ["r", "g", "b", "a"], "color")],
  ["make_float4", maker("vec4", FLOAT4, ["x", "y", "z", "w"])],
  ["make_float3", maker("vec3", FLOAT3, ["x", "y", "z"])],
  ["make_float2", maker("vec2", FLOAT2, ["x", "y"])],
  ["make_uvec2", maker("uvec2", UINT2, ["x", "y"])],
  [
    "write_pixel",
    {
      inputs: ["x", "y", "color"],
      statement: ({ args: [x, y, color] }) => `${THE_OUTPUT_TEXTURE}[uint2(${x}, ${y})] = ${color};`,
      outputs: () => ({ buffer_out: TEXTURE }),
    },
  ],
  [
    "texture_write",
    {
      inputs: ["coord", "value"],
      expects: [UINT2, FLOAT4],
      statement: ({ args: [coord, value] }) => `${THE_OUTPUT_TEXTURE}[${coord}] = ${value};`,
      outputs: () => ({}),
    },
  ],
  [
    "texture_read",
    {
      inputs: ["coord"],
      prefix: "texel",
      operand: fixed(UINT2),
      result: fixed(FLOAT4),
      statement: declaration(({ args: [coord] }) => `${THE_OUTPUT_TEXTURE}[${coord}]`),
      outputs: valueAt("value"),
    },
  ],
  ["const_float", constant("float", FLOAT, "0.0")],
  ["const_int", constant("int", INT, "0")],
  ["const_uint", constant("uint", UINT, "0")],
  ["add", binary("add", "+")],
  ["subtract", binary("sub", "-")],
  ["multiply", binary("mul", "*")],
  [
    "divide",
    {
      inputs: ["a", "b"],
      prefix: "div",
      operand: widestType,
      statement: declaration(({ args: [a, b], operand }) =>
        operand.component === "float" ? `${a} / ${b}` : `${a} / ${safeDivisor(bracketed(b), operand)}`,
      ),
    },
  ],
  [
    "modulo",
    {
      inputs: ["a", "b"],
      prefix: "mod",
      operand: fixed(INT),
      // Divisors 0 and -1 become 1: both give 0, and neither divides by zero or overflows.
      statement: declaration(({ args: [a, b] }) => {
        const divisor = bracketed(b);
        return `${bracketed(a)} % (${divisor} + (int)(${divisor} == 0) + 2 * (int)(${divisor} == -1))`;
      }),
    },
  ],
  ["negate", call("neg", ["a"], ([a]) => `-${bracketed(a)}`)],
  [
    "abs",
    {
      inputs: ["a"],
      prefix: "abs",
      operand: widestType,
      // A uint is its own absolute value.
      statement: declaration(({ args: [a], operand }) => (operand.component === "uint" ? a : `abs(${a})`)),
    },
  ],
  ["min", call("min", ["a", "b"], ([a, b]) => `min(${a}, ${b})`)],
  ["max", call("max", ["a", "b"], ([a, b]) => `max(${a}, ${b})`)],
  // min(max()) rather than clamp(): clamp is undefined on some GPUs when min > max.
  [
    "clamp",
    call("clamp", ["value", "min", "max"], ([value, low, high]) => `min(max(${value}, ${low}), ${high})`),
  ],
  ["and", logic("and", ([a, b]) => `${a} && ${b}`)],
  ["or", logic("or", ([a, b]) => `${a} || ${b}`)],
  ["xor", logic("xor", ([a, b]) => `${a} != ${b}`)],
  ["not", logic("not", ([a]) => `!${bracketed(a)}`, ["a"])],
  ["equal", comparison("eq", "==")],
  ["not_equal", comparison("ne", "!=", "any")],
  ["less_than", comparison("lt", "<")],
  ["greater_than", comparison("gt", ">")],
  ["less_equal", comparison("le", "<=")],
  ["greater_equal", comparison("ge", ">=")],
  ["break_float2", breaker(2)],
  ["break_float3", breaker(3)],
  ["break_float4", breaker(4)],
  ["uint_to_float", conversion("tofloat", FLOAT)],
  ["int_to_float", conversion("tofloat", FLOAT)],
  ["float_to_uint", conversion("touint", UINT)],
  ...GPU_MATHS_MEANINGS,
  ...FRAME_INPUT_MEANINGS,
]);
