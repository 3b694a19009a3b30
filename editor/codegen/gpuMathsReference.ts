// The reference evaluator's meaning of the maths and frame-input nodes: what gpuMaths.ts writes
// as HLSL, computed on the CPU. Each function is worked in double precision and rounded to a
// 32-bit float once (the GPU's own functions are a few units in the last place off that); the
// noises follow their HLSL helpers step by step, rounding after every operation, and hash
// exactly. Results HLSL leaves undefined (pow of a negative base, smoothstep with Edge 0 at or
// past Edge 1, a NaN or infinity) are marked so comparisons skip them.

import type { NodeInputs, PureMeaning } from "./evaluate";
import type { Value } from "./evaluateValues";

/** A component-wise float function of the node's pins, in floats of the widest operand. */
const per =
  (each: (...components: number[]) => number, pins: readonly string[] = ["x"]): PureMeaning =>
  (inputs) =>
    inputs.arithmetic.map("float", floats(inputs, pins), each);

/** Operands as floats of one width: the most components of any (scalars splat). */
function floats({ input, arithmetic }: NodeInputs, pins: readonly string[], width?: number): Value[] {
  const operands = pins.map(input);
  const wanted = width ?? Math.max(...operands.map((operand) => operand.c.length));
  return operands.map((operand) => arithmetic.convert(operand, "float", wanted));
}

function anyUndefined(values: readonly Value[]): boolean {
  return values.some((value) => value.undefinedResult);
}

function sum(components: readonly number[]): number {
  return components.reduce((total, component) => total + component, 0);
}

/** A float measured from vectors (length, distance, dot). */
const measure =
  (of: (...vectors: number[][]) => number, pins: readonly string[]): PureMeaning =>
  (inputs) => {
    const operands = floats(inputs, pins);
    return inputs.arithmetic.make(
      "float",
      [of(...operands.map((operand) => [...operand.c]))],
      anyUndefined(operands),
    );
  };

/** A vector from vectors of one width (cross, normalize, reflect). */
const vectorFunction =
  (of: (...vectors: number[][]) => number[], pins: readonly string[], width?: number): PureMeaning =>
  (inputs) => {
    const operands = floats(inputs, pins, width);
    return inputs.arithmetic.make(
      "float",
      of(...operands.map((operand) => [...operand.c])),
      anyUndefined(operands),
    );
  };

const length = (v: readonly number[]): number => Math.sqrt(sum(v.map((c) => c * c)));
const dot = (a: readonly number[], b: readonly number[]): number => sum(a.map((c, index) => c * b[index]));

/** Round half to even, as HLSL's round. */
function roundHalfEven(x: number): number {
  const floor = Math.floor(x);
  const fraction = x - floor;
  if (fraction !== 0.5) return Math.round(x);
  return floor % 2 === 0 ? floor : floor + 1;
}

function smoothstep(edge0: number, edge1: number, x: number): number {
  if (!(edge0 < edge1)) return NaN;
  const t = Math.min(Math.max((x - edge0) / (edge1 - edge0), 0), 1);
  return t * t * (3 - 2 * t);
}

// The noises, as their HLSL helpers compute them: float32 after every step.

function noiseHash(x: number, y: number): number {
  let h = (Math.imul(x >>> 0, 0x8da6b343) ^ Math.imul(y >>> 0, 0xd8163841)) >>> 0;
  h = Math.imul(h ^ (h >>> 16), 0x7feb352d) >>> 0;
  h = Math.imul(h ^ (h >>> 15), 0x846ca68b) >>> 0;
  return (h ^ (h >>> 16)) >>> 0;
}

/** The lattice cell of p (int2 of floor(p)) and p's place in it; undefined when p is past int's range. */
function cellOf(p: readonly number[], f32: (x: number) => number) {
  const i = p.map(Math.floor);
  if (i.some((c) => !(c >= -2147483648 && c <= 2147483647))) return undefined;
  return { cell: i, f: p.map((c, index) => f32(c - i[index])) };
}

function lerp(a: number, b: number, t: number, f32: (x: number) => number): number {
  return f32(a + f32(t * f32(b - a)));
}

function valueNoise(p: readonly number[], f32: (x: number) => number): number {
  const place = cellOf(p, f32);
  if (!place) return NaN;
  const [x, y] = place.cell;
  const u = place.f.map((f) => f32(f32(f * f) * f32(3 - f32(2 * f))));
  const random = (dx: number, dy: number) => f32((noiseHash(x + dx, y + dy) >>> 8) / 16777216);
  return lerp(
    lerp(random(0, 0), random(1, 0), u[0], f32),
    lerp(random(0, 1), random(1, 1), u[0], f32),
    u[1],
    f32,
  );
}

function gradientNoise(p: readonly number[], f32: (x: number) => number): number {
  const place = cellOf(p, f32);
  if (!place) return NaN;
  const [x, y] = place.cell;
  const [fx, fy] = place.f;
  const fade = (f: number) => f32(f32(f32(f * f) * f) * f32(f32(f * f32(f32(f * 6) - 15)) + 10));
  const slope = (dx: number, dy: number) => {
    const h = noiseHash(x + dx, y + dy);
    const ox = f32(fx - dx);
    const oy = f32(fy - dy);
    return f32((h & 1 ? ox : -ox) + (h & 2 ? oy : -oy));
  };
  const [ux, uy] = [fade(fx), fade(fy)];
  return lerp(lerp(slope(0, 0), slope(1, 0), ux, f32), lerp(slope(0, 1), slope(1, 1), ux, f32), uy, f32);
}

function cellularNoise(p: readonly number[], f32: (x: number) => number): number {
  const place = cellOf(p, f32);
  if (!place) return NaN;
  const [x, y] = place.cell;
  let nearest = 8;
  for (let dy = -1; dy <= 1; dy++) {
    for (let dx = -1; dx <= 1; dx++) {
      const h = noiseHash(x + dx, y + dy);
      const featureX = f32(dx + f32((h & 0xffff) / 65536));
      const featureY = f32(dy + f32((h >>> 16) / 65536));
      const ox = f32(featureX - place.f[0]);
      const oy = f32(featureY - place.f[1]);
      nearest = Math.min(nearest, f32(f32(ox * ox) + f32(oy * oy)));
    }
  }
  return f32(Math.sqrt(nearest));
}

const noise =
  (of: (p: readonly number[], f32: (x: number) => number) => number): PureMeaning =>
  (inputs) => {
    const [p] = floats(inputs, ["p"], 2);
    return inputs.arithmetic.make("float", [of(p.c, inputs.arithmetic.round)], p.undefinedResult);
  };

// GPUs reduce a trigonometric argument to one period in 32-bit floats, and their precision is
// specified only within one period: far out (sin of 162,754 differed by 3/255 on lavapipe) the
// result is theirs to choose, so it is compared only up to this size.
const PERIODIC_ARGUMENT_LIMIT = 1024;

const periodic =
  (of: (x: number) => number) =>
  (x: number): number =>
    Math.abs(x) > PERIODIC_ARGUMENT_LIMIT ? NaN : of(x);

/** The maths node types' meanings, by type id. */
export const GPU_MATHS_REFERENCE: Readonly<Record<string, PureMeaning>> = {
  sin: per(periodic(Math.sin)),
  cos: per(periodic(Math.cos)),
  tan: per(periodic(Math.tan)),
  asin: per(Math.asin),
  acos: per(Math.acos),
  atan: per(Math.atan),
  // Undefined at (0, 0), where GPUs answer as they like.
  atan2: per((y, x) => (y === 0 && x === 0 ? NaN : Math.atan2(y, x)), ["y", "x"]),
  // Undefined for a negative base, and for 0 to a power at most 0.
  pow: per(
    (base, exponent) => (base < 0 || (base === 0 && exponent <= 0) ? NaN : Math.pow(base, exponent)),
    ["base", "exponent"],
  ),
  exp: per(Math.exp),
  exp2: per((x) => Math.pow(2, x)),
  log: per(Math.log),
  log2: per(Math.log2),
  sqrt: per(Math.sqrt),
  rsqrt: per((x) => 1 / Math.sqrt(x)),
  floor: per(Math.floor),
  ceil: per(Math.ceil),
  round: per(roundHalfEven),
  trunc: per(Math.trunc),
  frac: per((x) => x - Math.floor(x)),
  sign: per((x) => (x > 0 ? 1 : x < 0 ? -1 : 0)),
  lerp: per((a, b, t) => a + (b - a) * t, ["a", "b", "t"]),
  step: per((edge, x) => (x >= edge ? 1 : 0), ["edge", "x"]),
  smoothstep: per(smoothstep, ["edge0", "edge1", "x"]),
  saturate: per((x) => Math.min(Math.max(x, 0), 1)),
  length: measure(length, ["v"]),
  distance: measure((a, b) => length(a.map((c, index) => c - b[index])), ["a", "b"]),
  dot: measure(dot, ["a", "b"]),
  cross: vectorFunction(
    ([ax, ay, az], [bx, by, bz]) => [ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx],
    ["a", "b"],
    3,
  ),
  normalize: vectorFunction((v) => v.map((c) => c / length(v)), ["v"]),
  reflect: vectorFunction((i, n) => i.map((c, index) => c - 2 * dot(n, i) * n[index]), ["i", "n"]),
  value_noise: noise(valueNoise),
  gradient_noise: noise(gradientNoise),
  cellular_noise: noise(cellularNoise),
};

/** What a frame's inputs are while the picture is computed. */
export interface FrameValues {
  readonly time: number;
  readonly frame: number;
  readonly mouse: readonly [number, number];
}

/** A still picture: time 0, frame 0, the pointer at the origin. */
export const STILL_FRAME: FrameValues = { time: 0, frame: 0, mouse: [0, 0] };

/** The meaning of a frame-input node type (undefined for other types), given the frame and the output's size. */
export function frameInputMeaning(
  type: string,
  frame: FrameValues,
  size: { readonly width: number; readonly height: number },
): PureMeaning | undefined {
  switch (type) {
    case "time":
      return ({ arithmetic }) => ({ seconds: arithmetic.scalar("float", frame.time) });
    case "frame":
      return ({ arithmetic }) => ({ index: arithmetic.scalar("uint", frame.frame) });
    case "mouse":
      return ({ arithmetic }) => ({ position: arithmetic.make("float", [...frame.mouse]) });
    case "resolution":
      return ({ arithmetic }) => ({
        size: arithmetic.make("uint", [size.width, size.height]),
        width: arithmetic.scalar("uint", size.width),
        height: arithmetic.scalar("uint", size.height),
      });
    case "uv":
      return ({ arithmetic, thread }) => ({
        uv: arithmetic.make("float", [
          arithmetic.round(arithmetic.round(thread.x + 0.5) / size.width),
          arithmetic.round(arithmetic.round(thread.y + 0.5) / size.height),
        ]),
      });
  }
  return undefined;
}
