// Which data types a wire may join, and which texts a value box takes: one table for the editors'
// checks and the code generator. Pin data types are catalogue names ("float", "vec4", "uvec2",
// "buffer"...) or a variable's type ("float4", "int2", "double"...).
//
// A wire joins an output to an input when the value converts without surprise: the same type;
// a widening of each component (bool to a number, int and uint to each other and to float,
// half to float, float to double); a scalar spread over a vector. "any" (and a pin without a
// type, as on entry and result nodes) takes and gives everything; "number" (the typed
// arithmetic, which converts what it is given) takes and gives every number or vector of
// numbers. Narrowing (float to int, a vector into a scalar, a vector of another width) goes
// through a conversion node instead.

const CATALOG_NAMES: Readonly<Record<string, string>> = {
  vec2: "float2",
  vec3: "float3",
  vec4: "float4",
  uvec2: "uint2",
  uvec3: "uint3",
};

const SCALARS = ["bool", "byte", "int", "uint", "half", "float", "double"] as const;
type Scalar = (typeof SCALARS)[number];

/** Scalar kinds each kind widens to, besides itself. */
const WIDENS_TO: Readonly<Record<Scalar, readonly Scalar[]>> = {
  bool: ["byte", "int", "uint", "half", "float", "double"],
  byte: ["int", "uint", "half", "float", "double"],
  int: ["uint", "half", "float", "double"],
  uint: ["int", "half", "float", "double"],
  half: ["float", "double"],
  float: ["double"],
  double: [],
};

interface Numeric {
  readonly scalar: Scalar;
  readonly width: number;
}

/** The type's own name, with the catalogue's vector names spelled as the shader's. */
export function canonicalType(name: string | undefined): string {
  if (name === undefined || name === "") return "any";
  return CATALOG_NAMES[name] ?? name;
}

function numeric(name: string): Numeric | undefined {
  const match = /^(bool|byte|int|uint|half|float|double)([234])?$/.exec(name);
  return match ? { scalar: match[1] as Scalar, width: Number(match[2] ?? 1) } : undefined;
}

/** Whether a wire may carry an output of type `from` into an input of type `to`. */
export function convertsTo(from: string | undefined, to: string | undefined): boolean {
  const source = canonicalType(from);
  const target = canonicalType(to);
  if (source === "any" || target === "any" || source === target) return true;
  const sourceNumber = source === "number" ? null : numeric(source);
  const targetNumber = target === "number" ? null : numeric(target);
  // A number of a type known only when the graph runs meets any number.
  if (sourceNumber === null) return targetNumber !== undefined;
  if (targetNumber === null) return sourceNumber !== undefined;
  if (!sourceNumber || !targetNumber) return false;
  const widens =
    sourceNumber.scalar === targetNumber.scalar ||
    WIDENS_TO[sourceNumber.scalar].includes(targetNumber.scalar);
  return widens && (sourceNumber.width === targetNumber.width || sourceNumber.width === 1);
}

const WHOLE = /^[+-]?[0-9]+$/;
const UNSIGNED = /^\+?[0-9]+[uU]?$/;
const DECIMAL = /^[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?[fFhH]?$/;
const VECTOR_BUILT = /^(?:float|int|uint|half)[234]\s*\(.*\)$/;

/** What kind of number a pin of this type takes, or undefined when its box takes any text. */
function numberKind(type: string): string | undefined {
  const known = numeric(type);
  if (type === "number") return "number";
  if (!known || known.width !== 1) return undefined;
  return known.scalar;
}

/**
 * Whether text typed into a pin's value box is a number of the pin's type: a whole number for
 * int (and a non-negative one for uint), a decimal number for float, true or false for bool; a
 * "number" pin also takes a vector written out (float3(1, 0, 0)). Empty text is the default and
 * always fits; a type with no number form takes any text.
 */
export function fitsValueBox(type: string | undefined, text: string): boolean {
  const kind = numberKind(canonicalType(type));
  const value = text.trim();
  if (kind === undefined || value === "") return true;
  switch (kind) {
    case "bool":
      return value === "true" || value === "false";
    case "int":
    case "byte":
      return WHOLE.test(value);
    case "uint":
      return UNSIGNED.test(value);
    case "number":
      return DECIMAL.test(value) || VECTOR_BUILT.test(value);
    default:
      return DECIMAL.test(value);
  }
}
