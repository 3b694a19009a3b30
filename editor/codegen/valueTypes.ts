// The types of the values a GPU task's nodes compute, and how an input is converted to the type a
// node computes in. Written out in the architecture notes' execution model; the reference
// evaluator follows the same rules.

import { canonicalType } from "../catalog/pin-types";

/** Component kinds, in the order the widest type picks them. */
export type Component = "bool" | "uint" | "int" | "float";

/** A scalar (width 1) or a vector of 2 to 4 components. */
export interface ValueType {
  readonly component: Component;
  readonly width: 1 | 2 | 3 | 4;
}

/**
 * What an input expression is: a value of a known type, or text that takes the type of the node
 * it is used in (a typed whole number, an unwired 0, typed HLSL whose type is unknown).
 */
export type InputType = ValueType | "adaptive";

/** An expression and its type. */
export interface Typed {
  readonly text: string;
  readonly type: InputType;
  /** The output texture a buffer pin stands for: no value to compute with. */
  readonly buffer?: boolean;
  /** Adaptive text typed into a pin that is not a whole number, such as `8u` or `(1.0 / 3.0)`. */
  readonly typedExpression?: boolean;
}

const RANK: Readonly<Record<Component, number>> = { bool: 0, uint: 1, int: 2, float: 3 };

export const FLOAT: ValueType = { component: "float", width: 1 };
export const INT: ValueType = { component: "int", width: 1 };
export const UINT: ValueType = { component: "uint", width: 1 };
export const BOOL: ValueType = { component: "bool", width: 1 };

/** The HLSL name of a type: float, float3, uint2, bool... */
export function typeName(type: ValueType): string {
  return type.width === 1 ? type.component : `${type.component}${type.width}`;
}

const TYPE_NAME = /^(bool|uint|int|float|half)([234])?$/;

/** The type an HLSL or catalogue type name stands for (half is float); undefined for others. */
export function parseType(name: string | undefined): ValueType | undefined {
  const match = TYPE_NAME.exec(canonicalType(name));
  if (!match) return undefined;
  const component = match[1] === "half" ? "float" : (match[1] as Component);
  if (component === "bool" && match[2]) return undefined;
  return { component, width: Number(match[2] ?? 1) as ValueType["width"] };
}

export function sameType(a: ValueType, b: ValueType): boolean {
  return a.component === b.component && a.width === b.width;
}

const WHOLE_NUMBER = /^\s*[+-]?[0-9]+\s*$/;
const DECIMAL_NUMBER = /^\s*[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?[fF]?\s*$/;
const BOOLEAN = /^\s*(?:true|false)\s*$/;
/** A vector built in the text, such as float3(1, 0, 0): it has the built type. */
const CONSTRUCTED = /^\s*((?:float|int|uint|half)[234])\s*\(/;

/**
 * The type of text typed into a pin: whole numbers adapt, decimals are float, true/false bool,
 * a vector constructor its vector type.
 */
export function typedTextType(text: string): InputType {
  if (WHOLE_NUMBER.test(text)) return "adaptive";
  if (DECIMAL_NUMBER.test(text)) return FLOAT;
  if (BOOLEAN.test(text)) return BOOL;
  const constructed = CONSTRUCTED.exec(text);
  return (constructed && parseType(constructed[1])) || "adaptive";
}

/** Text typed into a pin, with its type. */
export function typedText(text: string): Typed {
  const type = typedTextType(text);
  return type === "adaptive" && !WHOLE_NUMBER.test(text)
    ? { text, type, typedExpression: true }
    : { text, type };
}

/**
 * The type a node of the typed arithmetic computes in: the largest width among its inputs, the
 * highest component (bool < uint < int < float). Adaptive inputs do not vote; all adaptive
 * computes in float.
 */
export function widestType(inputs: readonly InputType[]): ValueType {
  let widest: ValueType | undefined;
  for (const input of inputs) {
    if (input === "adaptive") continue;
    widest = widest
      ? {
          component: RANK[input.component] > RANK[widest.component] ? input.component : widest.component,
          width: input.width > widest.width ? input.width : widest.width,
        }
      : input;
  }
  if (!widest) return FLOAT;
  // Arithmetic on bools counts them as uint.
  return widest.component === "bool" ? { component: "uint", width: widest.width } : widest;
}

/** `widestType` with float components: for functions defined on floats only. */
export function widestFloatType(inputs: readonly InputType[]): ValueType {
  return { component: "float", width: widestType(inputs).width };
}

const IDENTIFIER = /^(?:[A-Za-z_][A-Za-z0-9_]*(?:\.[xyzw])?|[0-9]+(?:\.[0-9]*)?)$/;

/** The expression, bracketed unless it is a name, a name's component or an unsigned number. */
export function bracketed(text: string): string {
  return IDENTIFIER.test(text) ? text : `(${text})`;
}

/**
 * The inputs of a node, each converted to `target`. When every input is adaptive and the target
 * is float based, whole numbers are written as floats, so `1 / 2` divides floats.
 */
export function convertAll(inputs: readonly Typed[], target: ValueType): string[] {
  const allAdaptive = inputs.every((input) => input.type === "adaptive");
  return inputs.map((input) =>
    allAdaptive && target.component === "float" && WHOLE_NUMBER.test(input.text)
      ? convert({ text: `${input.text.trim()}.0`, type: FLOAT }, target)
      : convert(input, target),
  );
}

/**
 * An expression of the target type from an input: adaptive text stays as written for a scalar
 * (but typed text other than a whole number is cast) and splats for a vector; a scalar is cast
 * and splatted; a narrower vector is padded with zeros; a wider vector, or a vector into a
 * scalar, keeps its first components.
 */
export function convert(input: Typed, target: ValueType): string {
  const { text, type } = input;
  const name = typeName(target);
  // Typed text other than a whole number is cast, or HLSL would compute in the text's own type.
  if (type === "adaptive")
    return target.width === 1 && !input.typedExpression ? text : `(${name})${bracketed(text)}`;
  if (sameType(type, target)) return text;
  if (target.component === "bool" && type.component !== "bool") {
    const scalar = type.width === 1 ? text : `${bracketed(text)}.x`;
    return `(${bracketed(scalar)} != 0)`;
  }
  if (type.width === 1 || type.width >= target.width) return `(${name})${bracketed(text)}`;
  // Padding: the same components first, then zeros.
  const widened =
    type.component === target.component
      ? text
      : `(${typeName({ component: target.component, width: type.width })})${bracketed(text)}`;
  const zeros = new Array<string>(target.width - type.width).fill("0");
  return `${name}(${[widened, ...zeros].join(", ")})`;
}
