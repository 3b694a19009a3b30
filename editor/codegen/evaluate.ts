// The reference evaluator: runs a GPU task's node graph on the CPU, one thread per pixel, with
// the GPU's 32-bit arithmetic, by walking the graph itself (never the generated HLSL). Tests
// compare its pictures with the preview's to find faults in the emitter. Test support: the
// generator never imports it.

import { frameInputMeaning, GPU_MATHS_REFERENCE, STILL_FRAME, type FrameValues } from "./gpuMathsReference";
import type {
  ExtraPin,
  GraphNode,
  NodeConnection,
  NodeGraph,
  PinRecord,
  SavedSubGraph,
  Task,
} from "../model/types";
import {
  Arithmetic,
  arithmeticOperation,
  kindOf,
  parseTypedText,
  widestOf,
  widthOf,
  type FloatPrecision,
  type ScalarKind,
  type Value,
} from "./evaluateValues";

/** Threads of one group, as the shader's numthreads declares them. */
export const GROUP_SIZE = { x: 8, y: 8 } as const;

/** Iterations after which a For or While Loop stops, as the generated loop does. */
export const LOOP_CAP = 65536;

export interface EvaluatedImage {
  readonly width: number;
  readonly height: number;
  /** RGBA as the preview's 8-bit image holds it: clamped to 0..1, times 255, rounded. */
  readonly rgba: Uint8Array;
  /** 1 where the GPU's result is defined, 0 where it is not (NaN, a race, integer division by 0). */
  readonly defined: Uint8Array;
  /** Some thread's While Loop stopped at the cap. */
  readonly capReached: boolean;
}

/** What the task refers to outside itself: the slate's saved subgraphs (variables carry their type). */
export interface EvaluationSlate {
  readonly subgraphs?: readonly SavedSubGraph[];
  /** The frame's inputs (Time, Frame, Mouse); a still picture at time 0 when absent. */
  readonly frame?: FrameValues;
}

/** Thrown for a graph the evaluator gives no meaning to; the message names the node. */
export class EvaluationError extends Error {}

/** The task's picture at `width` x `height`, every pixel starting at transparent black. */
export function evaluateTask(
  task: Task,
  width: number,
  height: number,
  slate: EvaluationSlate = {},
  precision: FloatPrecision = "float32",
): EvaluatedImage {
  const image = new OutputImage(width, height);
  const arithmetic = new Arithmetic(precision);
  let capReached = false;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const thread = new Thread(arithmetic, slate, image, x, y);
      thread.runGraph(new Scope(task.nodeGraph, new Map(), ""));
      capReached ||= thread.capReached;
    }
  }
  return { width, height, rgba: image.quantised(), defined: image.defined, capReached };
}

/** The output texture: floats as written, and whether each pixel's content is defined. */
class OutputImage {
  readonly texels: Float64Array;
  readonly defined: Uint8Array;

  constructor(
    readonly width: number,
    readonly height: number,
  ) {
    this.texels = new Float64Array(width * height * 4);
    this.defined = new Uint8Array(width * height).fill(1);
  }

  quantised(): Uint8Array {
    return Uint8Array.from(this.texels, toUnorm8);
  }
}

/** What never changes about a graph while it runs: its nodes, wires and plan. */
class GraphShape {
  readonly nodeById = new Map<string, GraphNode>();
  readonly wiresInto = new Map<string, NodeConnection[]>();
  readonly wiresFrom = new Map<string, NodeConnection[]>();
  readonly plan: Plan;

  constructor(readonly graph: NodeGraph) {
    for (const node of graph.nodes) if (!this.nodeById.has(node.id)) this.nodeById.set(node.id, node);
    for (const wire of graph.connections) {
      listIn(this.wiresInto, wire.toNodeId).push(wire);
      listIn(this.wiresFrom, wire.fromNodeId).push(wire);
    }
    this.plan = new Plan(this);
  }

  /** The first wire into a node's input, which decides it. */
  wireInto(node: GraphNode, pinId: string): NodeConnection | undefined {
    return this.wiresInto.get(node.id)?.find((wire) => wire.toPortId === pinId);
  }

  /** The nodes wired from an execution output, in wire order. */
  execTargets(node: GraphNode, pinId: string): GraphNode[] {
    return (this.wiresFrom.get(node.id) ?? [])
      .filter((wire) => wire.fromPortId === pinId)
      .flatMap((wire) => this.nodeById.get(wire.toNodeId) ?? []);
  }
}

const shapes = new WeakMap<NodeGraph, GraphShape>();

function shapeOf(graph: NodeGraph): GraphShape {
  let shape = shapes.get(graph);
  if (!shape) shapes.set(graph, (shape = new GraphShape(graph)));
  return shape;
}

/** One run of a graph in a thread: a task's, or one subgraph expansion's with its bound inputs. */
class Scope {
  readonly shape: GraphShape;
  /** Values that vary with nothing, computed once. */
  readonly steady = new Map<string, Value>();

  constructor(
    graph: NodeGraph,
    /** The subgraph entry's outputs, by pin id. */
    readonly bound: ReadonlyMap<string, Value>,
    /** Where this graph is expanded: the ids of the subgraph nodes above it. */
    readonly path: string,
  ) {
    this.shape = shapeOf(graph);
  }
}

function listIn<K, T>(map: Map<K, T[]>, key: K): T[] {
  let list = map.get(key);
  if (!list) map.set(key, (list = []));
  return list;
}

/** Arguments a pure node's meaning reads: its inputs as values, and the arithmetic in force. */
export interface NodeInputs {
  readonly node: GraphNode;
  readonly arithmetic: Arithmetic;
  /** The input's value: its wire's source, else its typed text, else zero of the pin's type. */
  input(pinId: string): Value;
  /** The input's value if it is wired or typed, else undefined. */
  given(pinId: string): Value | undefined;
  readonly thread: { readonly x: number; readonly y: number };
  readonly image: { read(x: number, y: number): Value };
}

/** A pure node's outputs, by pin id; a single value stands for the output "result". */
type Outputs = Value | Readonly<Record<string, Value>>;

/** Meaning of a node type without execution pins: its outputs from its inputs. */
export type PureMeaning = (inputs: NodeInputs) => Outputs;

const typed =
  (op: string, pins: readonly string[] = ["a", "b"]): PureMeaning =>
  ({ input, arithmetic }) => {
    const operands = pins.map(input);
    const { kind, width } = widestOf(operands);
    return arithmeticOperation(
      arithmetic,
      op,
      kind,
      operands.map((operand) => arithmetic.convert(operand, kind, width)),
    );
  };

/** A component-wise function of typed operands, the result of the widest operand's type. */
export const componentwise =
  (
    each: (arithmetic: Arithmetic, kind: ScalarKind, ...components: number[]) => number,
    pins: readonly string[],
  ): PureMeaning =>
  ({ input, arithmetic }) => {
    const operands = pins.map(input);
    const { kind, width } = widestOf(operands);
    return arithmetic.map(
      kind,
      operands.map((operand) => arithmetic.convert(operand, kind, width)),
      (...components) => each(arithmetic, kind, ...components),
    );
  };

/** A component-wise float function, such as the maths nodes' sine or square root. */
export const floatFunction =
  (each: (...components: number[]) => number, pins: readonly string[] = ["a"]): PureMeaning =>
  ({ input, arithmetic }) => {
    const operands = pins.map(input);
    const width = Math.max(...operands.map((operand) => operand.c.length));
    return arithmetic.map(
      "float",
      operands.map((operand) => arithmetic.convert(operand, "float", width)),
      each,
    );
  };

/** A comparison in the operands' widest type: true when it holds for every component (any, for Not Equal). */
const comparison =
  (test: (a: number, b: number) => boolean, holds: "every" | "any" = "every"): PureMeaning =>
  ({ input, arithmetic }) => {
    const operands = [input("a"), input("b")];
    const { kind, width } = widestOf(operands);
    const [a, b] = operands.map((operand) => arithmetic.convert(operand, kind, width));
    const results = a.c.map((component, index) => test(component, b.c[index]));
    const result = holds === "every" ? results.every(Boolean) : results.some(Boolean);
    return arithmetic.make("bool", [result ? 1 : 0], a.undefinedResult || b.undefinedResult);
  };

const logic =
  (test: (a: boolean, b: boolean) => boolean, pins: readonly string[] = ["a", "b"]): PureMeaning =>
  ({ input, arithmetic }) => {
    const operands = pins.map((pin) => arithmetic.convert(input(pin), "bool", 1));
    return arithmetic.make(
      "bool",
      [test(operands[0].c[0] === 1, operands[1]?.c[0] === 1) ? 1 : 0],
      operands.some((operand) => operand.undefinedResult),
    );
  };

const made =
  (kind: ScalarKind, pins: readonly string[], output = "result"): PureMeaning =>
  ({ input, arithmetic }) => {
    const parts = pins.map((pin) => arithmetic.convert(input(pin), kind, 1));
    return {
      [output]: arithmetic.make(
        kind,
        parts.map((part) => part.c[0]),
        parts.some((part) => part.undefinedResult),
      ),
    };
  };

const broken =
  (width: number): PureMeaning =>
  ({ input, arithmetic }) => {
    const vector = arithmetic.convert(input("vec"), "float", width);
    return Object.fromEntries(
      ["x", "y", "z", "w"].slice(0, width).map((axis, index) => [axis, componentOf(vector, index)]),
    );
  };

function componentOf(value: Value, index: number): Value {
  const component = { kind: value.kind, c: [value.c[index]] };
  return value.undefinedResult ? { ...component, undefinedResult: true } : component;
}

const converted =
  (kind: ScalarKind): PureMeaning =>
  ({ input, arithmetic }) =>
    arithmetic.convert(input("value"), kind, 1);

const constant =
  (kind: ScalarKind): PureMeaning =>
  ({ given, arithmetic }) => ({ value: arithmetic.convert(given("value") ?? ADAPTIVE_ZERO, kind, 1) });

const axes =
  (ids: (x: number, y: number) => [number, number, number]): PureMeaning =>
  ({ thread, arithmetic }) => {
    const [x, y, z] = ids(thread.x, thread.y);
    return {
      x: arithmetic.scalar("uint", x),
      y: arithmetic.scalar("uint", y),
      z: arithmetic.scalar("uint", z),
      xyz: arithmetic.make("uint", [x, y, z]),
    };
  };

/** Modulo of ints: the sign of the dividend; a divisor of 0 or -1 gives 0. */
const modulo: PureMeaning = ({ input, arithmetic }) => {
  const [a, b] = [arithmetic.convert(input("a"), "int", 1), arithmetic.convert(input("b"), "int", 1)];
  const [x, y] = [a.c[0], b.c[0]];
  return arithmetic.make("int", [y === 0 || y === -1 ? 0 : x % y], a.undefinedResult || b.undefinedResult);
};

/**
 * The meaning of every pure node type, by type id: its outputs from its inputs. New maths nodes
 * join here (`floatFunction`, `componentwise`).
 */
export const PURE_MEANINGS: Record<string, PureMeaning> = {
  const_float: constant("float"),
  const_int: constant("int"),
  const_uint: constant("uint"),
  thread_id: axes((x, y) => [x, y, 0]),
  group_id: axes((x, y) => [Math.floor(x / GROUP_SIZE.x), Math.floor(y / GROUP_SIZE.y), 0]),
  group_thread_id: axes((x, y) => [x % GROUP_SIZE.x, y % GROUP_SIZE.y, 0]),
  add: typed("+"),
  subtract: typed("-"),
  multiply: typed("*"),
  divide: typed("/"),
  modulo,
  negate: componentwise((_, kind, a) => (kind === "uint" ? -a >>> 0 : -a), ["a"]),
  abs: componentwise((_, kind, a) => (kind === "uint" ? a : Math.abs(a)), ["a"]),
  min: componentwise((_, __, a, b) => Math.min(a, b), ["a", "b"]),
  max: componentwise((_, __, a, b) => Math.max(a, b), ["a", "b"]),
  clamp: componentwise(
    (_, __, value, low, high) => Math.min(Math.max(value, low), high),
    ["value", "min", "max"],
  ),
  and: logic((a, b) => a && b),
  or: logic((a, b) => a || b),
  xor: logic((a, b) => a !== b),
  not: logic((a) => !a, ["a"]),
  equal: comparison((a, b) => a === b),
  not_equal: comparison((a, b) => a !== b, "any"),
  less_than: comparison((a, b) => a < b),
  greater_than: comparison((a, b) => a > b),
  less_equal: comparison((a, b) => a <= b),
  greater_equal: comparison((a, b) => a >= b),
  make_float2: made("float", ["x", "y"]),
  make_float3: made("float", ["x", "y", "z"]),
  make_float4: made("float", ["x", "y", "z", "w"]),
  make_color: made("float", ["r", "g", "b", "a"], "color"),
  make_uvec2: made("uint", ["x", "y"]),
  break_float2: broken(2),
  break_float3: broken(3),
  break_float4: broken(4),
  uint_to_float: converted("float"),
  int_to_float: converted("float"),
  float_to_uint: converted("uint"),
  texture_read: ({ input, arithmetic, image }) => {
    const coord = arithmetic.convert(input("coord"), "uint", 2);
    return { value: image.read(coord.c[0], coord.c[1]) };
  },
  ...GPU_MATHS_REFERENCE,
};

/** One thread: the pixel it runs for, the shader-wide variables, the loops it is inside. */
class Thread {
  capReached = false;
  /** Set once control flow has followed an undefined condition: whatever follows is undefined too. */
  private controlUndefined = false;
  private readonly globals = new Map<string, Value>();
  /** Local variables and loop indices, by the path of their subgraph expansion and node. */
  private readonly locals = new Map<string, Value>();
  private readonly loopIndex = new Map<string, Value>();
  /** A subgraph's results as its last run left them, by expansion path, node and pin. */
  private readonly results = new Map<string, Value>();
  private depth = 0;

  constructor(
    private readonly arithmetic: Arithmetic,
    private readonly slate: EvaluationSlate,
    private readonly image: OutputImage,
    private readonly x: number,
    private readonly y: number,
  ) {}

  /**
   * Runs a graph's statements outside any body in the sort's order; one without execution wires
   * (a Write Pixel) that reads a varying value runs after all the others.
   */
  runGraph(scope: Scope): void {
    const statements = scope.shape.plan.bodies.get(TOP_LEVEL) ?? [];
    const deferred = statements.filter(
      (node) => !scope.shape.plan.hasExecWires(node) && scope.shape.plan.varying(node, this.slate),
    );
    for (const node of statements) if (!deferred.includes(node)) this.runStatement(node, scope);
    for (const node of deferred) this.runStatement(node, scope);
  }

  private runBody(node: GraphNode, pinId: string, scope: Scope): void {
    for (const statement of scope.shape.plan.bodies.get(bodyKey(node.id, pinId)) ?? [])
      this.runStatement(statement, scope);
  }

  /** Varying values computed for the statement running now: each is computed once per statement. */
  private fresh = new Map<string, Outputs>();

  private runStatement(node: GraphNode, scope: Scope): void {
    const outer = this.fresh;
    this.fresh = new Map();
    this.statement(node, scope);
    this.fresh = outer;
  }

  private statement(node: GraphNode, scope: Scope): void {
    switch (node.type) {
      case "branch":
        this.runBody(node, this.truth(this.input(node, "condition", scope)) ? "true" : "false", scope);
        return;
      case "for_loop": {
        const start = this.arithmetic.convert(this.input(node, "start", scope), "int", 1);
        const end = this.arithmetic.convert(this.input(node, "end", scope), "int", 1);
        if (start.undefinedResult || end.undefinedResult) this.loseControl();
        const key = `${scope.path}/${node.id}`;
        let index = start.c[0];
        for (let iterations = 0; index < end.c[0]; iterations++, index = (index + 1) | 0) {
          if (iterations === LOOP_CAP) {
            this.capReached = true;
            break;
          }
          this.loopIndex.set(key, this.arithmetic.scalar("int", index));
          this.runBody(node, "loop_body", scope);
        }
        this.loopIndex.set(key, this.arithmetic.scalar("int", index));
        return;
      }
      case "while_loop":
        for (
          let iterations = 0;
          this.truth(this.input(node, "condition", scope));
          iterations++, this.fresh.clear()
        ) {
          if (iterations === LOOP_CAP) {
            this.capReached = true;
            break;
          }
          this.runBody(node, "loop_body", scope);
        }
        return;
      case "sequence":
        for (const step of SEQUENCE_STEPS) this.runBody(node, step, scope);
        return;
      case "variable_set":
      case "subgraph_variable_set": {
        const variable = this.variable(node, scope);
        if (variable)
          variable.store.set(variable.key, this.asType(this.input(node, "value_in", scope), variable.type));
        return;
      }
      case "write_pixel": {
        const x = this.arithmetic.convert(this.input(node, "x", scope), "uint", 1);
        const y = this.arithmetic.convert(this.input(node, "y", scope), "uint", 1);
        this.write(
          x.c[0],
          y.c[0],
          this.input(node, "color", scope),
          (x.undefinedResult || y.undefinedResult) ?? false,
        );
        return;
      }
      case "texture_write": {
        const coord = this.arithmetic.convert(this.input(node, "coord", scope), "uint", 2);
        this.write(coord.c[0], coord.c[1], this.input(node, "value", scope), coord.undefinedResult ?? false);
        return;
      }
      case "subgraph":
        this.runSubgraph(node, scope);
        return;
    }
  }

  private truth(value: Value): boolean {
    const condition = this.arithmetic.convert(value, "bool", 1);
    if (condition.undefinedResult) this.loseControl();
    return condition.c[0] === 1;
  }

  /**
   * Control flow follows an undefined value: what the thread does from here, and so its pixel
   * (written before or not), is undefined.
   */
  private loseControl(): void {
    this.controlUndefined = true;
    if (this.x < this.image.width && this.y < this.image.height)
      this.image.defined[this.y * this.image.width + this.x] = 0;
  }

  private write(x: number, y: number, value: Value, coordUndefined: boolean): void {
    const { image } = this;
    if (x >= image.width || y >= image.height) return;
    const color = this.arithmetic.convert(value, "float", 4);
    const pixel = y * image.width + x;
    image.texels.set(color.c, pixel * 4);
    const own = x === this.x && y === this.y;
    // Another thread's pixel is a race: threads run in no fixed order.
    const defined = own && !coordUndefined && !color.undefinedResult && !this.controlUndefined;
    image.defined[pixel] = defined ? 1 : 0;
  }

  /** A texel as a later read sees it: 8 bits a channel; 0 outside the texture. */
  private readTexel(x: number, y: number): Value {
    const { image } = this;
    if (x >= image.width || y >= image.height) return this.arithmetic.make("float", [0, 0, 0, 0]);
    const pixel = y * image.width + x;
    const own = x === this.x && y === this.y;
    const stored = [...image.texels.subarray(pixel * 4, pixel * 4 + 4)];
    // A value half way between two 8-bit steps may be stored as either.
    const halfway = stored.some(
      (value) => Math.abs(((value * 255) % 1) - 0.5) < 1e-4 && value > 0 && value < 1,
    );
    return this.arithmetic.make(
      "float",
      stored.map((value) => toUnorm8(value) / 255),
      !own || image.defined[pixel] === 0 || halfway,
    );
  }

  /** The value of a node's input at this point of the thread: its wire's, its text's, or an adaptive 0. */
  private input(node: GraphNode, pinId: string, scope: Scope): Value {
    return this.given(node, pinId, scope) ?? ADAPTIVE_ZERO;
  }

  private given(node: GraphNode, pinId: string, scope: Scope): Value | undefined {
    const wire = scope.shape.wireInto(node, pinId);
    if (wire) {
      const source = scope.shape.nodeById.get(wire.fromNodeId);
      return source ? this.output(source, wire.fromPortId, scope) : ADAPTIVE_ZERO;
    }
    const text = node.data.pinValues?.[pinId];
    if (text === undefined || text === null) return undefined;
    const parsed = parseTypedText(String(text), this.arithmetic);
    if (!parsed)
      throw new EvaluationError(`node ${scope.path}/${node.id}: cannot read "${String(text)}" in ${pinId}`);
    return parsed;
  }

  /** A node's output as it stands now: values are computed where they are read. */
  private output(node: GraphNode, pinId: string, scope: Scope): Value {
    switch (node.type) {
      case "variable_get":
      case "subgraph_variable_get":
      case "variable_set":
      case "subgraph_variable_set": {
        const variable = this.variable(node, scope);
        if (!variable) return ADAPTIVE_ZERO;
        return variable.store.get(variable.key) ?? this.asType(ADAPTIVE_ZERO, variable.type);
      }
      case "for_loop":
        return this.loopIndex.get(`${scope.path}/${node.id}`) ?? this.arithmetic.scalar("int", 0);
      case "subgraph_entry":
        return scope.bound.get(pinId) ?? ADAPTIVE_ZERO;
      case "subgraph":
        // A subgraph without execution wires is a value: it runs where it is read, once a statement.
        if (!scope.shape.plan.isStatement(node) && !this.fresh.has(`${scope.path}/${node.id}`)) {
          this.fresh.set(`${scope.path}/${node.id}`, {});
          this.runSubgraph(node, scope);
        }
        return this.results.get(`${scope.path}/${node.id}:${pinId}`) ?? this.zeroOf(node, pinId);
    }
    const steady = !scope.shape.plan.varying(node, this.slate);
    const cache = steady ? scope.steady : this.fresh;
    const key = steady ? node.id : `${scope.path}/${node.id}`;
    let outputs = cache.get(key);
    if (!outputs) cache.set(key, (outputs = this.compute(node, scope)));
    const value = isValue(outputs) ? (pinId === "result" ? outputs : undefined) : outputs[pinId];
    return value ?? ADAPTIVE_ZERO;
  }

  private compute(node: GraphNode, scope: Scope): Outputs {
    const meaning =
      PURE_MEANINGS[node.type] ?? frameInputMeaning(node.type, this.slate.frame ?? STILL_FRAME, this.image);
    if (!meaning)
      throw new EvaluationError(`node ${scope.path}/${node.id}: no meaning for type ${node.type}`);
    return meaning({
      node,
      arithmetic: this.arithmetic,
      input: (pin) => this.input(node, pin, scope),
      given: (pin) => this.given(node, pin, scope),
      thread: { x: this.x, y: this.y },
      image: { read: (x, y) => this.readTexel(x, y) },
    });
  }

  /** Zero of an output's type: what a subgraph's result reads before the subgraph has run. */
  private zeroOf(node: GraphNode, pinId: string): Value {
    const type = node.outputs.find((pin) => pin.id === pinId)?.type ?? "float";
    return this.asType(ADAPTIVE_ZERO, type);
  }

  /** Where a Get or Set keeps its variable, and its type; undefined for types with no form. */
  private variable(
    node: GraphNode,
    scope: Scope,
  ): { store: Map<string, Value>; key: string; type: string } | undefined {
    const type = node.data.variableType;
    if (!type || !/^(half|float|int|uint)[234]?$|^bool$/.test(type)) return undefined;
    const id = node.data.variableId ?? "";
    return node.type.startsWith("subgraph_variable")
      ? { store: this.locals, key: `${scope.path}#${id}`, type }
      : { store: this.globals, key: id, type };
  }

  private asType(value: Value, type: string): Value {
    return this.arithmetic.convert(value, kindOf(type), widthOf(type));
  }

  /** A subgraph node: its inner graph run with the node's inputs bound to the inner entry's outputs. */
  private runSubgraph(node: GraphNode, scope: Scope): void {
    const inner = innerGraphOf(node, this.slate);
    if (!inner || this.depth >= MAX_SUBGRAPH_DEPTH) return;
    const entry = inner.nodes.find((candidate) => candidate.type === "subgraph_entry");
    const result = inner.nodes.find((candidate) => candidate.type === "subgraph_result");
    const bound = new Map<string, Value>();
    const parentInputs = dataPins(node.inputs);
    extraPins(entry?.data.additionalOutputs, entry?.outputs).forEach((pinId, index) => {
      const parentPin = parentInputs[index];
      if (parentPin) bound.set(pinId, this.input(node, parentPin, scope));
    });
    const innerScope = new Scope(inner, bound, `${scope.path}/${node.id}`);
    this.depth++;
    this.runGraph(innerScope);
    this.depth--;
    const parentOutputs = dataPins(node.outputs);
    extraPins(result?.data.additionalInputs, result?.inputs).forEach((pinId, index) => {
      const parentPin = parentOutputs[index];
      if (parentPin && result)
        this.results.set(`${scope.path}/${node.id}:${parentPin}`, this.input(result, pinId, innerScope));
    });
  }
}

const ADAPTIVE_ZERO: Value = { kind: "int", c: [0], adaptive: true };
const TOP_LEVEL = "";
const SEQUENCE_STEPS = ["then_0", "then_1", "then_2"];
const MAX_SUBGRAPH_DEPTH = 16;

function dataPins(pins: readonly PinRecord[]): string[] {
  return pins.filter((pin) => pin.type !== "exec").map((pin) => pin.id);
}

/** An entry's or result's extra pins, in order. */
function extraPins(
  extras: readonly ExtraPin[] | undefined,
  pins: readonly PinRecord[] | undefined,
): string[] {
  return extras ? extras.map((pin) => pin.id) : dataPins(pins ?? []);
}

function isValue(outputs: Outputs): outputs is Value {
  return "kind" in outputs && "c" in outputs;
}

function bodyKey(nodeId: string, pinId: string): string {
  return `${nodeId}:${pinId}`;
}

/** A float as the 8-bit image stores it: clamped to 0..1, times 255, rounded; NaN as 0. */
function toUnorm8(value: number): number {
  return Number.isNaN(value) ? 0 : Math.round(Math.min(1, Math.max(0, value)) * 255);
}

/** Pins of control nodes whose execution chains are bodies the node owns. */
const BODY_PINS: Readonly<Record<string, readonly string[]>> = {
  branch: ["true", "false"],
  for_loop: ["loop_body"],
  while_loop: ["loop_body"],
  sequence: SEQUENCE_STEPS,
};

const STATEMENT_TYPES = new Set([
  "write_pixel",
  "texture_write",
  "variable_set",
  "subgraph_variable_set",
  ...Object.keys(BODY_PINS),
]);

/** Which body each statement runs in, and in what order; which values vary. */
class Plan {
  /** Statements of each body ("nodeId:pinId"), and of the top level (""), in the sort's order. */
  readonly bodies = new Map<string, GraphNode[]>();
  private readonly varyingMemo = new WeakMap<EvaluationSlate, Map<string, boolean>>();

  constructor(private readonly scope: GraphShape) {
    const order = topologicalOrder(scope);
    const owner = new Map<string, string>();
    for (const control of order) {
      for (const pinId of BODY_PINS[control.type] ?? []) {
        const pending = scope.execTargets(control, pinId);
        while (pending.length > 0) {
          const node = pending.shift()!;
          if (owner.has(node.id)) continue;
          owner.set(node.id, bodyKey(control.id, pinId));
          // A nested control node's bodies are its own; its other execution outputs go on here.
          const own = BODY_PINS[node.type] ?? [];
          for (const pin of node.outputs) {
            if (pin.type === "exec" && !own.includes(pin.id))
              pending.push(...scope.execTargets(node, pin.id));
          }
        }
      }
    }
    for (const node of order) {
      if (this.isStatement(node)) listIn(this.bodies, owner.get(node.id) ?? TOP_LEVEL).push(node);
    }
  }

  isStatement(node: GraphNode): boolean {
    return STATEMENT_TYPES.has(node.type) || (node.type === "subgraph" && this.hasExecWires(node));
  }

  hasExecWires(node: GraphNode): boolean {
    return (this.scope.wiresInto.get(node.id) ?? [])
      .concat(this.scope.wiresFrom.get(node.id) ?? [])
      .some((wire) => isExecPin(node, wire.toNodeId === node.id ? wire.toPortId : wire.fromPortId));
  }

  /**
   * The node reads, through data wires, a loop index, a variable, the texture or a statement's
   * output; or it is a subgraph whose inner graph holds one of those (the slate's saved graphs
   * decide, so the answers are kept per slate).
   */
  varying(node: GraphNode, slate: EvaluationSlate): boolean {
    let memo = this.varyingMemo.get(slate);
    if (!memo) this.varyingMemo.set(slate, (memo = new Map()));
    const known = memo.get(node.id);
    if (known !== undefined) return known;
    memo.set(node.id, false);
    let result =
      CHANGING_TYPES.has(node.type) ||
      (node.type === "subgraph" && changesInside(innerGraphOf(node, slate), slate, 0));
    for (const wire of this.scope.wiresInto.get(node.id) ?? []) {
      const source = this.scope.nodeById.get(wire.fromNodeId);
      if (!source || result || isExecPin(node, wire.toPortId)) continue;
      result = this.isStatement(source) || this.varying(source, slate);
    }
    memo.set(node.id, result);
    return result;
  }
}

/** Node types whose value changes while a thread runs, whatever they read. */
const CHANGING_TYPES = new Set([
  "variable_get",
  "subgraph_variable_get",
  "variable_set",
  "subgraph_variable_set",
  "texture_read",
  "for_loop",
]);

/** A subgraph node's inner graph: the saved subgraph as the slate holds it now, else its own copy. */
function innerGraphOf(node: GraphNode, slate: EvaluationSlate): NodeGraph | undefined {
  const id = node.data.savedSubgraphId;
  const saved = id === undefined ? undefined : slate.subgraphs?.find((candidate) => candidate.id === id);
  return saved?.nodeGraph ?? node.data.subgraph;
}

/** Whether a node inside the graph, at any depth, changes while a thread runs. */
function changesInside(graph: NodeGraph | undefined, slate: EvaluationSlate, depth: number): boolean {
  if (!graph || depth >= MAX_SUBGRAPH_DEPTH) return false;
  return graph.nodes.some(
    (node) =>
      CHANGING_TYPES.has(node.type) ||
      (node.type === "subgraph" && changesInside(innerGraphOf(node, slate), slate, depth + 1)),
  );
}

function isExecPin(node: GraphNode, pinId: string): boolean {
  return [...node.inputs, ...node.outputs].some((pin) => pin.id === pinId && pin.type === "exec");
}

/**
 * Breadth-first order over every wire: nodes nothing is wired into first, in stored order, then
 * each node's successors as their last wire in is taken; nodes on or after a cycle are left out.
 */
function topologicalOrder(scope: GraphShape): GraphNode[] {
  const inDegree = new Map<string, number>();
  for (const wire of scope.graph.connections)
    inDegree.set(wire.toNodeId, (inDegree.get(wire.toNodeId) ?? 0) + 1);
  const queue: string[] = [];
  for (const node of scope.graph.nodes) if ((inDegree.get(node.id) ?? 0) === 0) queue.push(node.id);
  const ordered: GraphNode[] = [];
  const seen = new Set<string>();
  for (let head = 0; head < queue.length; head++) {
    const id = queue[head];
    const node = scope.nodeById.get(id);
    if (node && !seen.has(id)) {
      seen.add(id);
      ordered.push(node);
    }
    for (const wire of scope.wiresFrom.get(id) ?? []) {
      const left = inDegree.get(wire.toNodeId)! - 1;
      inDegree.set(wire.toNodeId, left);
      if (left === 0) queue.push(wire.toNodeId);
    }
  }
  return ordered;
}
