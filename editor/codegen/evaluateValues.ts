// Values of the reference evaluator: typed scalars and vectors with the GPU's 32-bit rules
// (floats rounded after every operation, int and uint wrapping), and a mark on every value whose
// result the GPU leaves undefined (NaN, infinities, integer division by zero, out-of-range
// conversions), so a comparison can leave it out instead of guessing what a driver does.

export type ScalarKind = "float" | "int" | "uint" | "bool";

export interface Value {
  readonly kind: ScalarKind;
  /** Components, 1 to 4; bools are 0 or 1. */
  readonly c: readonly number[];
  /** The GPU's result is not defined for this value. */
  readonly undefinedResult?: boolean;
  /**
   * Typed text that takes the type of the node reading it (a whole number, the "0" of an
   * unwired input): it does not vote on a node's type.
   */
  readonly adaptive?: boolean;
}

/**
 * How floats round. "float32" is the GPU's arithmetic; "float64" keeps every digit, and a pixel
 * whose colour differs between the two sits on a knife edge (a comparison of nearly equal values,
 * a quotient of nearly nothing), where one last-place difference between drivers is enough to
 * change the picture.
 */
export type FloatPrecision = "float32" | "float64";

export class Arithmetic {
  readonly round: (value: number) => number;

  constructor(readonly precision: FloatPrecision) {
    this.round = precision === "float32" ? Math.fround : (value) => value;
  }

  /** A value of `kind`, each component put into the kind's range (rounded, wrapped). */
  make(kind: ScalarKind, components: readonly number[], undefinedResult = false): Value {
    let marked = undefinedResult;
    const c = components.map((component) => {
      switch (kind) {
        case "float": {
          const rounded = this.round(component);
          if (!Number.isFinite(rounded)) marked = true;
          return rounded;
        }
        case "int":
          return component | 0;
        case "uint":
          return component >>> 0;
        case "bool":
          return component ? 1 : 0;
      }
    });
    return marked ? { kind, c, undefinedResult: true } : { kind, c };
  }

  scalar(kind: ScalarKind, component: number): Value {
    return this.make(kind, [component]);
  }

  /**
   * `value` as `kind` with `width` components: floats become integers by truncation toward zero
   * (out of range is undefined), ints and uints keep their bits, anything non-zero is true.
   */
  convert(value: Value, kind: ScalarKind, width: number): Value {
    // A scalar is repeated; a narrower vector is padded with zeros, a wider one cut.
    const source =
      value.c.length === 1
        ? new Array<number>(width).fill(value.c[0])
        : Array.from({ length: width }, (_, index) => value.c[index] ?? 0);
    let marked = value.undefinedResult ?? false;
    const c = source.map((component) => {
      if (kind === "bool") return component !== 0 ? 1 : 0;
      if (value.kind === "float" && kind !== "float") {
        const truncated = Math.trunc(component);
        const [low, high] = kind === "int" ? [-2147483648, 2147483647] : [0, 4294967295];
        if (!(truncated >= low && truncated <= high)) marked = true;
        return truncated;
      }
      if (value.kind === "uint" && kind === "float") return component >>> 0;
      return component;
    });
    return this.make(kind, c, marked);
  }

  /** Component by component over operands already of one kind and width. */
  map(kind: ScalarKind, operands: readonly Value[], each: (...components: number[]) => number): Value {
    const width = operands[0].c.length;
    const c = Array.from({ length: width }, (_, index) =>
      each(...operands.map((operand) => operand.c[index])),
    );
    return this.make(
      kind,
      c,
      operands.some((operand) => operand.undefinedResult),
    );
  }
}

/** Number of components of a catalogue data type or variable type; 1 for scalars and unknowns. */
export function widthOf(dataType: string): number {
  const match = /([234])$/.exec(dataType);
  return match ? Number(match[1]) : 1;
}

/** The component kind of a catalogue data type or variable type ("vec3" is float, "uvec2" uint). */
export function kindOf(dataType: string): ScalarKind {
  if (dataType.startsWith("uvec") || dataType.startsWith("uint")) return "uint";
  if (dataType.startsWith("ivec") || dataType.startsWith("int")) return "int";
  if (dataType === "bool") return "bool";
  return "float";
}

/**
 * The widest of some operands, as the typed arithmetic nodes take it: the most components of any;
 * float if any is float, else int if any is int, else uint (bool counts as uint). Adaptive
 * operands do not vote; when all are adaptive the node computes in float.
 */
export function widestOf(operands: readonly Value[]): { kind: ScalarKind; width: number } {
  const width = Math.max(...operands.map((operand) => operand.c.length));
  const voting = operands.filter((operand) => !operand.adaptive);
  if (voting.length === 0) return { kind: "float", width };
  const kinds = new Set(voting.map((operand) => operand.kind));
  const kind: ScalarKind = kinds.has("float") ? "float" : kinds.has("int") ? "int" : "uint";
  return { kind, width };
}

/**
 * A typed-in pin text: numbers (with an optional "u" or "f" suffix), + - * / and parentheses,
 * vector constructors such as float4(1, 0, 0.5, 1), true and false. A plain decimal number, true
 * or false and a vector constructor have their type; any other text (a whole number, an
 * expression) is adaptive. Answers undefined for text outside that grammar.
 */
export function parseTypedText(text: string, arithmetic: Arithmetic): Value | undefined {
  const tokens = text.match(
    /\s*([0-9]*\.?[0-9]+(?:[eE][+-]?[0-9]+)?[uUfF]?|[A-Za-z_][A-Za-z0-9_]*|[-+*/(),])/gy,
  );
  if (!tokens || tokens.join("").length !== text.length) return undefined;
  const list = tokens.map((token) => token.trim());
  let at = 0;
  const peek = (): string | undefined => list[at];
  const take = (): string => list[at++];

  // HLSL's own rules for literals: float if either is, else uint if either is, else int.
  const binary = (op: string, left: Value, right: Value): Value => {
    const kinds = [left.kind, right.kind];
    const kind: ScalarKind = kinds.includes("float") ? "float" : kinds.includes("uint") ? "uint" : "int";
    const width = Math.max(left.c.length, right.c.length);
    const [a, b] = [arithmetic.convert(left, kind, width), arithmetic.convert(right, kind, width)];
    const result = arithmeticOperation(arithmetic, op, kind, [a, b]);
    return left.adaptive && right.adaptive ? { ...result, adaptive: true } : result;
  };
  const expression = (): Value | undefined => {
    let left = term();
    while (left && (peek() === "+" || peek() === "-")) {
      const op = take();
      const right = term();
      if (!right) return undefined;
      left = binary(op, left, right);
    }
    return left;
  };
  const term = (): Value | undefined => {
    let left = unary();
    while (left && (peek() === "*" || peek() === "/")) {
      const op = take();
      const right = unary();
      if (!right) return undefined;
      left = binary(op, left, right);
    }
    return left;
  };
  const unary = (): Value | undefined => {
    if (peek() === "-") {
      take();
      const operand = unary();
      return operand && { ...arithmetic.map(operand.kind, [operand], (a) => -a), adaptive: operand.adaptive };
    }
    if (peek() === "+") take();
    return primary();
  };
  const primary = (): Value | undefined => {
    const token = take();
    if (token === undefined) return undefined;
    if (token === "(") {
      const inner = expression();
      return take() === ")" ? inner : undefined;
    }
    const constructor = /^(float|int|uint)([234])$/.exec(token);
    if (constructor) {
      if (take() !== "(") return undefined;
      const components: number[] = [];
      let marked = false;
      const kind = constructor[1] as ScalarKind;
      do {
        const part = expression();
        if (!part) return undefined;
        const converted = arithmetic.convert(part, kind, part.c.length);
        components.push(...converted.c);
        marked ||= converted.undefinedResult ?? false;
      } while (peek() === "," && take());
      if (take() !== ")" || components.length !== Number(constructor[2])) return undefined;
      return arithmetic.make(kind, components, marked);
    }
    if (token === "true" || token === "false") return arithmetic.scalar("bool", token === "true" ? 1 : 0);
    const number = /^([0-9]*\.?[0-9]+(?:[eE][+-]?[0-9]+)?)([uUfF]?)$/.exec(token);
    if (!number) return undefined;
    const written = Number(number[1]);
    const suffix = number[2].toLowerCase();
    if (suffix === "u") return arithmetic.scalar("uint", written);
    if (/[.eE]/.test(number[1]) || suffix === "f") return arithmetic.scalar("float", written);
    return { ...arithmetic.scalar("int", written), adaptive: true };
  };

  const value = expression();
  if (!value || at !== list.length) return undefined;
  // A plain decimal, true or false, or a vector constructor has its type; any other text adapts.
  const typed =
    /^\s*([+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?[fF]?|true|false|(?:float|int|uint)[234]\s*\(.*)\s*$/;
  const isTyped = typed.test(text) && !/^\s*[+-]?[0-9]+\s*$/.test(text);
  return { ...value, adaptive: !isTyped };
}

/** + - * / of operands of one kind and width; integer division truncates toward zero. */
export function arithmeticOperation(
  arithmetic: Arithmetic,
  op: string,
  kind: ScalarKind,
  operands: Value[],
): Value {
  const [a, b] = operands;
  const undefinedResult = operands.some((operand) => operand.undefinedResult);
  if (kind === "float") {
    const float = {
      "+": (x: number, y: number) => x + y,
      "-": (x: number, y: number) => x - y,
      "*": (x: number, y: number) => x * y,
      "/": (x: number, y: number) => x / y,
    }[op];
    if (!float) throw new Error(`no float operation ${op}`);
    return arithmetic.map("float", [a, b], float);
  }
  const c: number[] = [];
  let marked = undefinedResult;
  for (let index = 0; index < a.c.length; index++) {
    const [x, y] = [a.c[index], b.c[index]];
    switch (op) {
      case "+":
        c.push(x + y);
        break;
      case "-":
        c.push(x - y);
        break;
      case "*":
        c.push(kind === "int" ? Math.imul(x, y) : Math.imul(x, y) >>> 0);
        break;
      case "/":
        // A zero divisor counts as 1; the one overflowing quotient is undefined.
        if (kind === "int" && x === -2147483648 && y === -1) {
          marked = true;
          c.push(x);
        } else c.push(y === 0 ? x : Math.trunc(x / y));
        break;
      default:
        throw new Error(`no integer operation ${op}`);
    }
  }
  return arithmetic.make(kind, c, marked);
}
