// Random valid slates for the generated-project batch: tasks of both kinds with nodes from both
// catalogues, wires, typed values and awkward names. "Valid" means what a careful user could
// draw: every wire and typed value fits the HLSL its node is emitted as, so each shader must
// compile and each program must type-check. The same seed always gives the same slates.
// Test support: the generator never imports it.

import { CPU_NODE_CATALOG, GPU_NODE_CATALOG, createNodeRecord } from "../catalog";
import type { NodeTypeDefinition } from "../catalog/types";
import type {
  GraphNode,
  NodeConnection,
  NodeData,
  NodeGraph,
  PinRecord,
  SavedSubGraph,
  Task,
  Variable,
} from "../model/types";
import { displayNameOf, packageNameOf } from "./packageNames";

/** A slate as the publish flow hands it to the generator. */
export interface RandomSlate {
  tasks: Task[];
  variables: Variable[];
  subgraphs: SavedSubGraph[];
  packageName: string;
  displayName: string;
}

/** The HLSL a pin's expression has once emitted; "zero" stands for the "0" of a pin nothing registers. */
type HlslType = "scalar" | "float2" | "float3" | "float4" | "uint2" | "uint3" | "texture" | "zero";

interface EmittedPins {
  inputs?: Readonly<Record<string, HlslType>>;
  outputs?: Readonly<Record<string, HlslType>>;
}

const FLOAT4_FROM: EmittedPins = { inputs: { x: "scalar", y: "scalar", z: "scalar", w: "scalar" } };
const BINARY: EmittedPins = { inputs: { a: "scalar", b: "scalar" }, outputs: { result: "scalar" } };
const CONVERSION: EmittedPins = { inputs: { value: "scalar" }, outputs: { result: "scalar" } };
const CONSTANT: EmittedPins = { outputs: { value: "scalar" } };

// The maths nodes by their input pins: functions computing in floats of their widest operand;
// measures giving a float from vectors; noises of a float2.
const MATHS_FUNCTIONS: Readonly<Record<string, readonly string[]>> = {
  sin: ["x"],
  cos: ["x"],
  tan: ["x"],
  asin: ["x"],
  acos: ["x"],
  atan: ["x"],
  atan2: ["y", "x"],
  pow: ["base", "exponent"],
  exp: ["x"],
  exp2: ["x"],
  log: ["x"],
  log2: ["x"],
  sqrt: ["x"],
  rsqrt: ["x"],
  floor: ["x"],
  ceil: ["x"],
  round: ["x"],
  trunc: ["x"],
  frac: ["x"],
  sign: ["x"],
  lerp: ["a", "b", "t"],
  step: ["edge", "x"],
  smoothstep: ["edge0", "edge1", "x"],
  saturate: ["x"],
  normalize: ["v"],
  reflect: ["i", "n"],
};
const MATHS_MEASURES: Readonly<Record<string, readonly string[]>> = {
  length: ["v"],
  distance: ["a", "b"],
  dot: ["a", "b"],
};
const NOISES = ["value_noise", "gradient_noise", "cellular_noise"];
// What the statement of each node type reads and registers. Inputs not listed are never read
// (any wire fits); outputs not listed register nothing and read as "0".
const EMITTED: Readonly<Record<string, EmittedPins>> = {
  thread_id: { outputs: { x: "scalar", y: "scalar", z: "scalar", xyz: "uint3" } },
  variable_set_buffer: { outputs: { buffer_out: "texture" } },
  variable_get: { outputs: { value_out: "texture" } },
  variable_set: { outputs: { value_out: "texture" } },
  make_color: {
    inputs: { r: "scalar", g: "scalar", b: "scalar", a: "scalar" },
    outputs: { color: "float4" },
  },
  make_float4: { ...FLOAT4_FROM, outputs: { result: "float4" } },
  make_float3: { inputs: { x: "scalar", y: "scalar", z: "scalar" }, outputs: { result: "float3" } },
  make_float2: { inputs: { x: "scalar", y: "scalar" }, outputs: { result: "float2" } },
  make_uvec2: { inputs: { x: "scalar", y: "scalar" }, outputs: { result: "uint2" } },
  write_pixel: { inputs: { x: "scalar", y: "scalar", color: "float4" }, outputs: { buffer_out: "texture" } },
  texture_write: { inputs: { coord: "uint2", value: "float4" } },
  const_float: CONSTANT,
  const_int: CONSTANT,
  const_uint: CONSTANT,
  add: BINARY,
  subtract: BINARY,
  multiply: BINARY,
  divide: BINARY,
  uint_to_float: CONVERSION,
  int_to_float: CONVERSION,
  float_to_uint: CONVERSION,
  // Maths nodes are wired here from scalars only; their vector forms are the pixel programs'.
  ...Object.fromEntries(
    Object.entries({ ...MATHS_FUNCTIONS, ...MATHS_MEASURES }).map(([name, pins]) => [
      name,
      { inputs: Object.fromEntries(pins.map((pin) => [pin, "scalar"])), outputs: { result: "scalar" } },
    ]),
  ),
  ...Object.fromEntries(
    NOISES.map((name) => [name, { inputs: { p: "float2" }, outputs: { result: "scalar" } }]),
  ),
  cross: { inputs: { a: "float3", b: "float3" }, outputs: { result: "float3" } },
  time: { outputs: { seconds: "scalar" } },
  frame: { outputs: { index: "scalar" } },
  mouse: { outputs: { position: "float2" } },
  resolution: { outputs: { size: "uint2", width: "scalar", height: "scalar" } },
  uv: { outputs: { uv: "float2" } },
};

const TYPED_VALUES: Readonly<Record<HlslType, readonly string[]>> = {
  scalar: ["1.0", "0.5", "-2.25", "3", "0", "1e-3", "7u", "(1.0 / 3.0)"],
  float2: ["float2(0.5, 1)"],
  float3: ["float3(1, 0.5, 0)"],
  float4: ["float4(1, 0, 0.5, 1)", "1.0"],
  uint2: ["uint2(1, 2)", "_thread_xyz.xy"],
  uint3: ["_thread_xyz"],
  texture: ["outputBuffer"],
  zero: ["0"],
};

const CONSTANT_VALUES: Readonly<Record<string, readonly string[]>> = {
  const_float: ["2.5", "-0.125", "1e2", "0.0"],
  const_int: ["-4", "0", "12"],
  const_uint: ["9", "0", "4096u"],
};

// Names with digits, markup, quotes, line breaks, Unicode and text-direction marks; the
// repeats make duplicates likely.
const NAMES = [
  "GPU Task Graph",
  "GPU Task Graph",
  "GPU Task Graph 2",
  "3D Pass",
  "#3D Pass",
  "<b>Blur</b> & Glow",
  'Say "hi" \\ C:\\Temp',
  "two\nlines\ttab",
  "Café ☕ 3D",
  "名前",
  "🚀 Launch",
  "abc\u202Edef",
  "",
  "  ",
  "con",
  "Build",
  "incremental",
  "2",
  "My Game 2",
];

// Output sizes as typed in width and height boxes: readable, partly readable and unreadable.
const SIZE_TEXTS = ["640", "1024px", "0", " ", "abc", "+32", "3.7", "17", "801"];

// Node types the generator never draws on its own: entry and result nodes come with the task.
const FIXED_TYPES = new Set(["cpu_task_entry", "cpu_task_result", "gpu_task_entry", "gpu_task_result"]);

class Random {
  constructor(private state: number) {}

  /** mulberry32: small, fast and the same on every machine. */
  next(): number {
    this.state = (this.state + 0x6d2b79f5) | 0;
    let t = this.state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  }

  below(n: number): number {
    return Math.floor(this.next() * n);
  }

  pick<T>(list: readonly T[]): T {
    return list[this.below(list.length)];
  }

  chance(p: number): boolean {
    return this.next() < p;
  }
}

/** `count` slates from `seed`; slate i is the same whatever `count` is. */
export function randomSlates(seed: number, count: number): RandomSlate[] {
  return Array.from({ length: count }, (_, index) =>
    randomSlate(new Random((seed ^ Math.imul(index + 1, 0x9e3779b9)) | 0)),
  );
}

function randomSlate(random: Random): RandomSlate {
  const tasks: Task[] = [task("project_1_entry", "Entry", "cpu", { nodes: [], connections: [] }, true)];
  const variables: Variable[] = [];
  const subgraphs: SavedSubGraph[] = [];
  const extraTasks = random.below(5);
  for (let index = 1; index <= extraTasks; index++) {
    const type = random.chance(0.6) ? "gpu" : "cpu";
    const name = randomName(random);
    let nodeGraph: NodeGraph;
    if (type === "cpu") nodeGraph = cpuGraph(random);
    else if (random.chance(0.5)) nodeGraph = gpuGraph(random);
    else {
      // A program of the plain node language, with its own variables and saved subgraphs.
      const program = new PixelProgramMaker(random, ENABLED_CONSTRUCTS, `t${index}_`).make(index);
      nodeGraph = program.task.nodeGraph;
      variables.push(...program.variables);
      subgraphs.push(...program.subgraphs);
    }
    tasks.push(task(`task-${index}`, name, type, nodeGraph));
  }
  const displayName = displayNameOf(randomName(random));
  return { tasks, variables, subgraphs, displayName, packageName: packageNameOf(displayName) };
}

function randomName(random: Random): string {
  const name = random.pick(NAMES);
  return random.chance(0.3) ? `${name} ${random.below(100)}` : name;
}

function task(
  id: string,
  name: string,
  type: "cpu" | "gpu",
  nodeGraph: NodeGraph,
  isProjectEntry = false,
): Task {
  return {
    id,
    name,
    type,
    position: { x: 0, y: 0 },
    nodeGraph,
    timing: "runtime",
    hasTransfer: false,
    ...(isProjectEntry && { isProjectEntry }),
  };
}

function node(definition: NodeTypeDefinition, id: string): GraphNode {
  return createNodeRecord(definition, id, { x: 0, y: 0 });
}

/** CPU tasks emit no code; only the output sizes typed into their nodes count. */
function cpuGraph(random: Random): NodeGraph {
  const types = CPU_NODE_CATALOG.filter((definition) => !FIXED_TYPES.has(definition.id));
  const nodes = Array.from({ length: random.below(6) }, (_, index) => {
    const record = node(random.pick(types), `c${index}`);
    for (const pin of record.inputs) {
      if (pin.type !== "exec" && random.chance(0.5))
        setPinValue(record, pin.id, random.pick([...SIZE_TEXTS, ...NAMES]));
    }
    if (record.type === "display") {
      setPinValue(record, "width", random.pick(SIZE_TEXTS));
      setPinValue(record, "height", random.pick(SIZE_TEXTS));
    }
    return record;
  });
  return { nodes, connections: [] };
}

function gpuGraph(random: Random): NodeGraph {
  const types = GPU_NODE_CATALOG.filter((definition) => !FIXED_TYPES.has(definition.id));
  const emitted = types.filter((definition) => definition.id in EMITTED);
  const entry = node(
    GPU_NODE_CATALOG.find((definition) => definition.id === "gpu_task_entry")!,
    "entry",
  );
  const result = node(
    GPU_NODE_CATALOG.find((definition) => definition.id === "gpu_task_result")!,
    "result",
  );
  // Mostly nodes that emit code, some that only leave a comment.
  const drawn = Array.from({ length: random.below(11) }, (_, index) =>
    node(random.pick(random.chance(0.8) ? emitted : types), `n${index}`),
  );
  const connections: NodeConnection[] = [];
  const wire = (from: GraphNode, fromPortId: string, to: GraphNode, toPortId: string) =>
    connections.push({
      id: `w${connections.length}`,
      fromNodeId: from.id,
      fromPortId,
      toNodeId: to.id,
      toPortId,
    });

  // Data wires run from earlier to later nodes and only where the types fit; an input left
  // unwired may get a typed value of its type.
  drawn.forEach((target, position) => {
    const reads = EMITTED[target.type]?.inputs ?? {};
    for (const pin of target.inputs) {
      if (pin.type === "exec") continue;
      const wanted: HlslType | undefined = reads[pin.id];
      const fitting = drawn.slice(0, position).flatMap((source) =>
        source.outputs
          .filter((output) => output.type !== "exec")
          .map((output) => ({
            source,
            portId: output.id,
            given: EMITTED[source.type]?.outputs?.[output.id] ?? "zero",
          }))
          .filter(({ given }) => wanted === undefined || given === wanted || given === "zero"),
      );
      // Mostly from an output that computes something, now and then from one that reads as "0".
      const computed = fitting.filter(({ given }) => given !== "zero");
      const sources = computed.length > 0 && random.chance(0.85) ? computed : fitting;
      if (sources.length > 0 && random.chance(0.7)) {
        const { source, portId } = random.pick(sources);
        wire(source, portId, target, pin.id);
        // Now and then a second wire into the same input: the first one stored decides.
        if (random.chance(0.1)) {
          const second = random.pick(sources);
          wire(second.source, second.portId, target, pin.id);
        }
      } else if (random.chance(0.8)) {
        setPinValue(target, pin.id, random.pick(TYPED_VALUES[wanted ?? "scalar"]));
      }
    }
    const constants = CONSTANT_VALUES[target.type];
    if (constants && random.chance(0.8)) setPinValue(target, "value", random.pick(constants));
  });

  // Execution wires in any direction: a cycle only drops its nodes from the shader.
  const withExecIn = drawn.filter((candidate) => candidate.inputs.some((pin) => pin.type === "exec"));
  const withExecOut = [entry, ...drawn].filter((candidate) =>
    candidate.outputs.some((pin) => pin.type === "exec"),
  );
  if (withExecIn.length > 0) {
    for (let count = random.below(4); count > 0; count--) {
      const from = random.pick(withExecOut);
      const to = random.pick(withExecIn);
      wire(
        from,
        from.outputs.find((pin) => pin.type === "exec")!.id,
        to,
        to.inputs.find((pin) => pin.type === "exec")!.id,
      );
    }
  }
  return { nodes: [entry, ...drawn, result], connections };
}

function setPinValue(record: GraphNode, pinId: string, value: string): void {
  record.data.pinValues = { ...record.data.pinValues, [pinId]: value };
}

// ---------------------------------------------------------------------------------------------
// Pixel programs: random GPU tasks of the plain node language whose every pixel has one defined
// colour, for comparing the preview with the reference evaluator. Each thread writes only its
// own pixel, loops always end, and every wire and typed value has a meaning the evaluator knows.

/** The parts of the node language a pixel program may use. */
export type Construct =
  | "vectors"
  | "typedArithmetic"
  | "vectorTexts"
  | "suffixTexts"
  | "wholeNumbers"
  | "minMax"
  | "modulo"
  | "comparisons"
  | "logic"
  | "groupIds"
  | "branch"
  | "forLoop"
  | "whileLoop"
  | "sequence"
  | "variables"
  | "textureWrite"
  | "textureRead"
  | "inlineSubgraphs"
  | "customFunctions"
  | "savedSubgraphs"
  | "localVariables"
  | "statementResults"
  | "maths";

/** Every construct the generator knows. */
export const ALL_CONSTRUCTS: readonly Construct[] = [
  "vectors",
  "typedArithmetic",
  "vectorTexts",
  "suffixTexts",
  "wholeNumbers",
  "minMax",
  "modulo",
  "comparisons",
  "logic",
  "groupIds",
  "branch",
  "forLoop",
  "whileLoop",
  "sequence",
  "variables",
  "textureWrite",
  "textureRead",
  "inlineSubgraphs",
  "customFunctions",
  "savedSubgraphs",
  "localVariables",
  "statementResults",
  "maths",
];

/** The constructs the emitter gives their meaning; random programs use these only. */
export const ENABLED_CONSTRUCTS: ReadonlySet<Construct> = new Set<Construct>(ALL_CONSTRUCTS);

/** A GPU task with the slate's variables and saved subgraphs it refers to. */
export interface PixelProgram {
  task: Task;
  variables: Variable[];
  subgraphs: SavedSubGraph[];
}

type ValueType = "float" | "float2" | "float3" | "float4" | "int" | "uint" | "uint2" | "bool";

/** An output pin standing for a value, or a text to type into the pin that reads it. */
type Source = { node: GraphNode; pin: string; type: ValueType } | { text: string; type: ValueType };

/** Builds one node graph: nodes with their pins from the catalogue, and wires. */
export class GraphBuilder {
  readonly nodes: GraphNode[] = [];
  readonly connections: NodeConnection[] = [];

  constructor(private readonly prefix: string) {}

  add(type: string, pinValues?: Record<string, string>, data?: Partial<NodeData>): GraphNode {
    const definition = GPU_NODE_CATALOG.find((candidate) => candidate.id === type);
    if (!definition) throw new Error(`no node type ${type}`);
    const record = node(definition, `${this.prefix}${this.nodes.length}`);
    if (pinValues) record.data.pinValues = { ...pinValues };
    Object.assign(record.data, data);
    this.nodes.push(record);
    return record;
  }

  wire(from: GraphNode, fromPortId: string, to: GraphNode, toPortId: string): void {
    this.connections.push({
      id: `${this.prefix}w${this.connections.length}`,
      fromNodeId: from.id,
      fromPortId,
      toNodeId: to.id,
      toPortId,
    });
  }

  /** Wires a source into an input, or types its text there. */
  feed(source: Source, to: GraphNode, toPortId: string): void {
    if ("text" in source) setPinValue(to, toPortId, source.text);
    else this.wire(source.node, source.pin, to, toPortId);
  }

  graph(): NodeGraph {
    return { nodes: this.nodes, connections: this.connections };
  }
}

/** `count` pixel programs from `seed`; program i is the same whatever `count` is. */
export function randomPixelPrograms(
  seed: number,
  count: number,
  constructs: ReadonlySet<Construct> = ENABLED_CONSTRUCTS,
): PixelProgram[] {
  return Array.from({ length: count }, (_, index) =>
    new PixelProgramMaker(new Random((seed ^ Math.imul(index + 1, 0x85ebca6b)) | 0), constructs).make(index),
  );
}

const VECTOR_MAKERS: Readonly<Record<string, string>> = {
  float2: "make_float2",
  float3: "make_float3",
  float4: "make_float4",
};
const VECTOR_BREAKERS: Readonly<Record<string, string>> = {
  float2: "break_float2",
  float3: "break_float3",
  float4: "break_float4",
};
const AXES = ["x", "y", "z", "w"];
/** Operand types a typed arithmetic node of each type may also take: those it is the widest of. */
const NARROWER: Readonly<Record<ValueType, readonly ValueType[]>> = {
  float: ["int", "uint", "bool"],
  float2: ["float", "int"],
  float3: ["float", "float2", "uint"],
  float4: ["float", "float2", "float3"],
  int: ["uint", "bool"],
  uint: ["bool"],
  uint2: ["uint"],
  bool: ["bool"],
};
const TYPED_FLOATS = ["0.5", "0.25", "1.5", "-0.75", "0.125", "2.0", "(1.0 / 3.0)", "1e-1"];
const WHOLE_NUMBERS = ["1", "2", "3", "-1", "0"];

/** One graph being filled: its builder, the values it may reuse, the loops around the point. */
interface GraphFrame {
  readonly builder: GraphBuilder;
  /** Values made so far that later nodes may read, innermost body last. */
  readonly pools: Source[][];
  /** Slate variables, or a subgraph's local variables; a While Loop may add its counter. */
  readonly variables: { id: string; type: ValueType; local: boolean }[];
  /** Variables a While Loop around this point counts with; nothing else may set them. */
  readonly counters: Set<string>;
  /** Subgraph nesting depth. */
  readonly depth: number;
}

class PixelProgramMaker {
  private readonly variables: Variable[] = [];
  private readonly subgraphs: SavedSubGraph[] = [];
  private readonly functions: MadeFunction[] = [];
  private nodeBudget = 60;

  constructor(
    private readonly random: Random,
    private readonly constructs: ReadonlySet<Construct>,
    /** Starts the ids of the program's variables and saved subgraphs, unique in a slate. */
    private readonly idPrefix = "",
  ) {}

  private has(construct: Construct): boolean {
    return this.constructs.has(construct);
  }

  make(index: number): PixelProgram {
    const builder = new GraphBuilder("n");
    const entry = builder.add("gpu_task_entry");
    const variables = this.has("variables")
      ? Array.from({ length: this.random.below(3) }, (_, number) => {
          const type = this.valueType(false);
          const id = `${this.idPrefix}var_${number}`;
          this.variables.push({ id, name: `v${number}`, type, heap: "default" });
          return { id, type, local: false };
        })
      : [];
    const frame: GraphFrame = { builder, pools: [[]], variables, counters: new Set(), depth: 0 };
    const last = this.statements(frame, { node: entry, pin: "exec_out" }, 0);
    this.finish(frame, last);
    builder.add("gpu_task_result");
    return {
      task: task(`pixels-${index}`, `Pixels ${index}`, "gpu", builder.graph()),
      variables: this.variables,
      subgraphs: this.subgraphs,
    };
  }

  /** A value type for a variable or argument. */
  private valueType(withBool: boolean): ValueType {
    const types: ValueType[] = ["float"];
    if (this.has("vectors")) types.push("float2", "float3", "float4");
    if (this.has("typedArithmetic")) types.push("int", "uint");
    if (withBool && this.has("comparisons")) types.push("bool");
    return this.random.pick(types);
  }

  /** The picture: the thread's own pixel written from a colour of what the program computed. */
  private finish(frame: GraphFrame, after: ExecPoint | undefined): void {
    const color = this.color(frame);
    if (after && this.has("textureWrite") && this.random.chance(0.5)) {
      const write = frame.builder.add("texture_write");
      frame.builder.wire(after.node, after.pin, write, "exec_in");
      frame.builder.feed(this.ownCoord(frame), write, "coord");
      frame.builder.feed(color, write, "value");
      return;
    }
    const write = frame.builder.add("write_pixel");
    const thread = frame.builder.add("thread_id");
    frame.builder.wire(thread, "x", write, "x");
    frame.builder.wire(thread, "y", write, "y");
    frame.builder.feed(color, write, "color");
  }

  private ownCoord(frame: GraphFrame): Source {
    const thread = frame.builder.add("thread_id");
    const coord = frame.builder.add("make_uvec2");
    frame.builder.wire(thread, "x", coord, "x");
    frame.builder.wire(thread, "y", coord, "y");
    return { node: coord, pin: "result", type: "uint2" };
  }

  private color(frame: GraphFrame): Source {
    if (this.has("vectors") && this.random.chance(0.3)) return this.value(frame, "float4", 3);
    const make = frame.builder.add("make_color");
    for (const channel of ["r", "g", "b"]) frame.builder.feed(this.channel(frame), make, channel);
    setPinValue(make, "a", "1.0");
    return { node: make, pin: "color", type: "float4" };
  }

  /** A float brought near 0..1 now and then, so that pictures are not all saturated. */
  private channel(frame: GraphFrame): Source {
    const value = this.value(frame, "float", 4);
    if (this.random.chance(0.5)) return value;
    const scaled = frame.builder.add("divide");
    frame.builder.feed(value, scaled, "a");
    setPinValue(scaled, "b", this.random.pick(["16.0", "8.0", "4.0"]));
    return { node: scaled, pin: "result", type: "float" };
  }

  /**
   * A chain of statements from `from`; answers where execution continues after it, or undefined
   * where the chain ended in a node that has no way on (a Branch, a Sequence).
   */
  private statements(frame: GraphFrame, from: ExecPoint, depth: number): ExecPoint | undefined {
    let at: ExecPoint | undefined = from;
    for (let count = this.random.below(depth === 0 ? 5 : 3); count > 0 && at; count--) {
      at = this.statement(frame, at, depth);
    }
    return at;
  }

  private statement(frame: GraphFrame, from: ExecPoint, depth: number): ExecPoint | undefined {
    const kinds: string[] = [];
    const settable = frame.variables.filter((variable) => !frame.counters.has(variable.id));
    if (settable.length > 0) kinds.push("set", "set");
    if (this.has("textureWrite")) kinds.push("write");
    if (this.nodeBudget > 0 && depth < 3) {
      if (this.has("branch") && this.has("comparisons")) kinds.push("branch");
      if (this.has("forLoop")) kinds.push("for");
      if (
        this.has("whileLoop") &&
        this.has("comparisons") &&
        this.has(frame.depth > 0 ? "localVariables" : "variables")
      )
        kinds.push("while");
      if (this.has("sequence")) kinds.push("sequence");
      if (frame.depth < 2) {
        if (this.has("inlineSubgraphs")) kinds.push("subgraph");
        if (this.has("savedSubgraphs")) kinds.push("saved");
      }
    }
    if (kinds.length === 0) return from;
    const { builder } = frame;
    const kind = this.random.pick(kinds);
    const enter = (type: string, pinValues?: Record<string, string>): GraphNode => {
      const made = builder.add(type, pinValues);
      builder.wire(from.node, from.pin, made, "exec_in");
      this.nodeBudget--;
      return made;
    };
    const body = (node: GraphNode, pin: string, extra?: (at: ExecPoint | undefined) => void): void => {
      frame.pools.push([]);
      const end = this.statements(frame, { node, pin }, depth + 1);
      extra?.(end);
      frame.pools.pop();
    };
    switch (kind) {
      case "set": {
        const variable = this.random.pick(settable);
        const set = enter(variable.local ? "subgraph_variable_set" : "variable_set");
        Object.assign(set.data, variableData(variable));
        builder.feed(this.value(frame, variable.type, 3), set, "value_in");
        return { node: set, pin: "exec_out" };
      }
      case "write": {
        // A write now, overwritten or kept by what follows: the last write to a pixel stays.
        const write = enter("texture_write");
        builder.feed(this.ownCoord(frame), write, "coord");
        builder.feed(this.color(frame), write, "value");
        return { node: write, pin: "exec_out" };
      }
      case "branch": {
        const branch = enter("branch");
        builder.feed(this.value(frame, "bool", 3), branch, "condition");
        body(branch, "true");
        body(branch, "false");
        return undefined;
      }
      case "sequence": {
        const sequence = enter("sequence");
        for (const step of ["then_0", "then_1", "then_2"]) if (this.random.chance(0.8)) body(sequence, step);
        return undefined;
      }
      case "for": {
        const loop = enter("for_loop");
        builder.feed(this.loopBound(frame, -2), loop, "start");
        builder.feed(this.loopBound(frame, 2), loop, "end");
        frame.pools.push([{ node: loop, pin: "index", type: "int" }]);
        this.statements(frame, { node: loop, pin: "loop_body" }, depth + 1);
        frame.pools.pop();
        return { node: loop, pin: "completed" };
      }
      case "while": {
        // The counter counts up to a bound from where it stands: the loop always ends.
        const counters = settable.filter((variable) => variable.type === "int");
        const counter =
          counters.length > 0 && this.random.chance(0.5)
            ? this.random.pick(counters)
            : this.newCounter(frame);
        const loop = enter("while_loop");
        const less = builder.add("less_than");
        const read = builder.add(
          counter.local ? "subgraph_variable_get" : "variable_get",
          undefined,
          variableData(counter),
        );
        builder.wire(read, "value_out", less, "a");
        builder.feed(this.loopBound(frame, 4), less, "b");
        builder.wire(less, "result", loop, "condition");
        frame.counters.add(counter.id);
        body(loop, "loop_body", (end) => {
          const step = builder.add(
            counter.local ? "subgraph_variable_set" : "variable_set",
            undefined,
            variableData(counter),
          );
          if (end) builder.wire(end.node, end.pin, step, "exec_in");
          else builder.wire(loop, "loop_body", step, "exec_in");
          const plus = builder.add("add", { b: "1" });
          const again = builder.add(
            counter.local ? "subgraph_variable_get" : "variable_get",
            undefined,
            variableData(counter),
          );
          builder.wire(again, "value_out", plus, "a");
          builder.wire(plus, "result", step, "value_in");
        });
        frame.counters.delete(counter.id);
        return { node: loop, pin: "completed" };
      }
      case "subgraph":
      case "saved":
        return this.subgraphCall(frame, from, kind === "saved");
    }
    return from;
  }

  /** A new int variable for a While Loop to count with: a slate variable, or a local in a subgraph. */
  private newCounter(frame: GraphFrame): { id: string; type: ValueType; local: boolean } {
    const local = frame.depth > 0;
    const id = `${this.idPrefix}${local ? "local" : "var"}_${frame.builder.nodes.length}_counter`;
    if (!local) this.variables.push({ id, name: id, type: "int", heap: "default" });
    const counter = { id, type: "int" as const, local };
    frame.variables.push(counter);
    return counter;
  }

  /** A small int: typed, or from the pixel through Modulo, so loops run a different count per pixel. */
  private loopBound(frame: GraphFrame, around: number): Source {
    if (this.has("modulo") && this.random.chance(0.5)) {
      const modulo = frame.builder.add("modulo", { b: String(this.random.pick([3, 4, 5])) });
      const thread = frame.builder.add("thread_id");
      frame.builder.wire(thread, this.random.pick(["x", "y"]), modulo, "a");
      return { node: modulo, pin: "result", type: "int" };
    }
    return { text: String(around + this.random.below(3) - 1), type: "int" };
  }

  /**
   * A subgraph node: a new function, or now and then another use of one made before (a custom
   * function picked again, a saved subgraph dropped twice). Most run on the chain; some have no
   * execution wires and are values.
   */
  private subgraphCall(frame: GraphFrame, from: ExecPoint, saved: boolean): ExecPoint {
    const { builder } = frame;
    const made = this.functions.filter((candidate) => (candidate.savedId !== undefined) === saved);
    const again = made.length > 0 && (saved || this.has("customFunctions")) && this.random.chance(0.4);
    const used = again ? this.random.pick(made) : this.newFunction(frame, saved);
    const call = builder.add("subgraph");
    call.data.name = used.name;
    if (used.savedId !== undefined) {
      call.data.savedSubgraphId = used.savedId;
      // What the instance last copied; the saved subgraph has changed since, and counts.
      call.data.subgraph = staleCopy(used.inner);
      call.inputs.push(...used.argumentTypes.map((type, index) => pinRecord(`in_arg${index}`, type, true)));
      call.outputs.push(...used.resultTypes.map((type, index) => pinRecord(`out_out${index}`, type, false)));
    } else {
      call.data.subgraph = structuredClone(used.inner);
      call.inputs.push(...used.argumentTypes.map((type, index) => pinRecord(`data_in_${index}`, type, true)));
      call.outputs.push(
        ...used.resultTypes.map((type, index) => pinRecord(`data_out_${index}`, type, false)),
      );
    }
    // Only a function without effects is a value: when an effect of a value happens is not asked.
    const isValue = !hasEffects(used.inner) && this.random.chance(0.5);
    if (!isValue) builder.wire(from.node, from.pin, call, "exec_in");
    dataPinsOf(call.inputs).forEach((pin, index) =>
      builder.feed(this.value(frame, used.argumentTypes[index], 3), call, pin.id),
    );
    if (isValue || this.has("statementResults")) {
      dataPinsOf(call.outputs).forEach((pin, index) =>
        frame.pools.at(-1)!.push({ node: call, pin: pin.id, type: used.resultTypes[index] }),
      );
    }
    return isValue ? from : { node: call, pin: "exec_out" };
  }

  /** A new inner graph made like a task's, with arguments and results; saved in the slate if `saved`. */
  private newFunction(frame: GraphFrame, saved: boolean): MadeFunction {
    const argumentTypes = Array.from({ length: 1 + this.random.below(2) }, () => this.valueType(false));
    const resultTypes = Array.from({ length: 1 + this.random.below(2) }, () => this.valueType(false));
    const id = `${this.functions.length}`;
    const innerBuilder = new GraphBuilder(`f${id}_`);
    const entry = innerBuilder.add("subgraph_entry");
    const result = innerBuilder.add("subgraph_result");
    addExtraPins(entry, argumentTypes, "a");
    addExtraPins(result, resultTypes, "r");
    const locals = this.has("localVariables")
      ? Array.from({ length: this.random.below(2) }, (_, number) => ({
          id: `local_${id}_${number}`,
          type: this.valueType(false),
          local: true,
        }))
      : [];
    const inner: GraphFrame = {
      builder: innerBuilder,
      pools: [argumentTypes.map((type, index) => ({ node: entry, pin: `data_out_${index}`, type }))],
      variables: locals,
      counters: new Set(),
      depth: frame.depth + 1,
    };
    const end = this.statements(inner, { node: entry, pin: "exec_out" }, 0);
    if (end) innerBuilder.wire(end.node, end.pin, result, "exec_in");
    resultTypes.forEach((type, index) =>
      innerBuilder.feed(this.value(inner, type, 3), result, `data_in_${index}`),
    );
    this.nodeBudget -= innerBuilder.nodes.length;
    const made: MadeFunction = { name: `f${id}`, inner: innerBuilder.graph(), argumentTypes, resultTypes };
    if (saved) {
      made.savedId = `${this.idPrefix}saved_${this.subgraphs.length}`;
      this.subgraphs.push({
        id: made.savedId,
        name: `Saved ${this.subgraphs.length}`,
        type: "gpu",
        arguments: argumentTypes.map((type, index) => ({ id: `arg${index}`, name: `a${index}`, type })),
        outputs: resultTypes.map((type, index) => ({ id: `out${index}`, name: `r${index}`, type })),
        nodeGraph: made.inner,
        createdAt: "2026-01-01T00:00:00.000Z",
        modifiedAt: "2026-01-01T00:00:00.000Z",
      });
    }
    this.functions.push(made);
    return made;
  }

  /**
   * A value of `type`: reused, read, typed, or computed from smaller values. Typed text adapts to
   * the node reading it, so an operand that gives a node its type is never text (`wired`).
   */
  value(frame: GraphFrame, type: ValueType, depth: number, wired = false): Source {
    const reusable = frame.pools.flat().filter((source) => source.type === type && !("text" in source));
    if (reusable.length > 0 && this.random.chance(0.3)) return this.random.pick(reusable);
    const made =
      depth <= 0 || this.nodeBudget <= 0 ? this.leaf(frame, type, wired) : this.operation(frame, type, depth);
    if (!("text" in made)) frame.pools.at(-1)!.push(made);
    return made;
  }

  private leaf(frame: GraphFrame, type: ValueType, wired = false): Source {
    const { builder } = frame;
    const readable = frame.variables.filter((variable) => variable.type === type);
    if (readable.length > 0 && this.random.chance(0.5)) {
      const variable = this.random.pick(readable);
      const get = builder.add(
        variable.local ? "subgraph_variable_get" : "variable_get",
        undefined,
        variableData(variable),
      );
      return { node: get, pin: "value_out", type };
    }
    switch (type) {
      case "float": {
        const choice = this.random.below(4);
        if (choice === 0) {
          const constant = builder.add("const_float", { value: this.random.pick(TYPED_FLOATS) });
          return { node: constant, pin: "value", type };
        }
        if (choice === 1 && !wired)
          return {
            text: this.random.pick(
              this.has("wholeNumbers") ? [...TYPED_FLOATS, ...WHOLE_NUMBERS] : TYPED_FLOATS,
            ),
            type,
          };
        const convert = builder.add("uint_to_float");
        builder.feed(this.leaf(frame, "uint"), convert, "value");
        return { node: convert, pin: "result", type };
      }
      case "int": {
        const index = frame.pools
          .flat()
          .filter((source) => !("text" in source) && source.node.type === "for_loop");
        if (index.length > 0 && this.random.chance(0.5)) return this.random.pick(index);
        const constant = builder.add("const_int", { value: this.random.pick(["-3", "0", "2", "7"]) });
        return { node: constant, pin: "value", type };
      }
      case "uint": {
        const axisOf = this.random.pick(
          this.has("groupIds") ? ["thread_id", "thread_id", "group_id", "group_thread_id"] : ["thread_id"],
        );
        const ids = builder.add(axisOf);
        return { node: ids, pin: this.random.pick(["x", "y"]), type };
      }
      case "bool":
        return this.comparison(frame, 1);
      default: {
        if (type === "float4" && this.has("textureRead") && this.random.chance(0.3)) {
          const read = builder.add("texture_read");
          builder.feed(this.ownCoord(frame), read, "coord");
          return { node: read, pin: "value", type };
        }
        return this.vector(frame, type, 0);
      }
    }
  }

  private vector(frame: GraphFrame, type: ValueType, depth: number): Source {
    const make = frame.builder.add(VECTOR_MAKERS[type]);
    for (const axis of AXES.slice(0, Number(type.slice(-1))))
      frame.builder.feed(this.value(frame, "float", depth - 1), make, axis);
    return { node: make, pin: "result", type };
  }

  /** Text typed into an input, of a type (whole numbers take the node's type); undefined if none fits. */
  private typedText(type: ValueType): Source | undefined {
    const floats = () => this.random.pick(TYPED_FLOATS);
    switch (type) {
      case "float":
        return { text: floats(), type };
      case "float2":
      case "float3":
      case "float4":
        if (!this.has("vectorTexts")) return undefined;
        return {
          text: `${type}(${AXES.slice(0, Number(type.slice(-1)))
            .map(floats)
            .join(", ")})`,
          type,
        };
      case "int":
        return this.has("wholeNumbers") ? { text: this.random.pick(WHOLE_NUMBERS), type } : undefined;
      case "uint":
        return this.has("suffixTexts") ? { text: `${this.random.below(9)}u`, type } : undefined;
      default:
        return undefined;
    }
  }

  /** A comparison of two values; with typed arithmetic, of any two types (vectors too). */
  private comparison(frame: GraphFrame, depth: number): Source {
    const types: ValueType[] = this.has("typedArithmetic")
      ? ["float", "float", "int", "uint", ...(this.has("vectors") ? (["float2", "float3"] as const) : [])]
      : ["float"];
    const compare = frame.builder.add(
      this.random.pick(["equal", "not_equal", "less_than", "greater_than", "less_equal", "greater_equal"]),
    );
    frame.builder.feed(this.value(frame, this.random.pick(types), depth - 1), compare, "a");
    frame.builder.feed(this.value(frame, this.random.pick(types), depth - 1), compare, "b");
    return { node: compare, pin: "result", type: "bool" };
  }

  /** A maths node of a float type; with the frame inputs UV and Time among its operands. */
  private maths(frame: GraphFrame, type: ValueType, depth: number): Source {
    const { builder } = frame;
    const feed = (node: GraphNode, pins: readonly string[], typeOf: (index: number) => ValueType) =>
      pins.forEach((pin, index) =>
        builder.feed(this.mathsOperand(frame, typeOf(index), index, depth), node, pin),
      );
    const made = (name: string, pins: readonly string[], typeOf: (index: number) => ValueType): Source => {
      const node = builder.add(name);
      feed(node, pins, typeOf);
      return { node, pin: "result", type };
    };
    if (type === "float" && this.random.chance(0.3))
      return made(this.random.pick(NOISES), ["p"], () => "float2");
    if (type === "float" && this.random.chance(0.3)) {
      const name = this.random.pick(Object.keys(MATHS_MEASURES));
      const vectorType = this.random.pick<ValueType>(["float", "float2", "float3", "float4"]);
      return made(name, MATHS_MEASURES[name], () => vectorType);
    }
    if (type === "float3" && this.random.chance(0.2)) return made("cross", ["a", "b"], () => "float3");
    const name = this.random.pick(Object.keys(MATHS_FUNCTIONS));
    // The first operand has the node's type; the others may be any type it is the widest of.
    return made(name, MATHS_FUNCTIONS[name], (index) =>
      index > 0 && this.random.chance(0.4) ? this.random.pick(NARROWER[type]) : type,
    );
  }

  /** An operand of a maths node: now and then UV or Time, past the first now and then typed text. */
  private mathsOperand(frame: GraphFrame, type: ValueType, index: number, depth: number): Source {
    if (type === "float2" && this.random.chance(0.25))
      return { node: frame.builder.add("uv"), pin: "uv", type };
    if (type === "float" && this.random.chance(0.1))
      return { node: frame.builder.add("time"), pin: "seconds", type };
    const text = index > 0 && this.random.chance(0.15) ? this.typedText(type) : undefined;
    return text ?? this.value(frame, type, depth - 1, index === 0);
  }

  private operation(frame: GraphFrame, type: ValueType, depth: number): Source {
    const { builder } = frame;
    this.nodeBudget--;
    if (type === "bool") {
      if (this.has("logic") && this.random.chance(0.4)) {
        const op = this.random.pick(["and", "or", "xor", "not"]);
        const logic = builder.add(op);
        builder.feed(this.value(frame, "bool", depth - 1), logic, "a");
        if (op !== "not") builder.feed(this.value(frame, "bool", depth - 1), logic, "b");
        return { node: logic, pin: "result", type };
      }
      return this.comparison(frame, depth);
    }
    const isVector = type.startsWith("float") && type !== "float";
    const choices: string[] = [];
    if (type === "float" || this.has("typedArithmetic"))
      choices.push("add", "subtract", "multiply", "divide");
    if (type === "float" && this.has("vectors")) choices.push("break");
    if (isVector) choices.push("make");
    if (this.has("minMax") && (type === "float" || this.has("typedArithmetic")))
      choices.push("negate", "abs", "min", "max", "clamp");
    if (type === "int" && this.has("modulo")) choices.push("modulo");
    if (type === "float") choices.push("convert");
    if (type.startsWith("float") && this.has("maths")) choices.push("maths");
    if (choices.length === 0) return this.leaf(frame, type);
    const choice = this.random.pick(choices);
    switch (choice) {
      case "maths":
        return this.maths(frame, type, depth);
      case "make":
        return this.vector(frame, type, depth);
      case "break": {
        const vectorType = this.random.pick<ValueType>(["float2", "float3", "float4"]);
        const split = builder.add(VECTOR_BREAKERS[vectorType]);
        builder.feed(this.value(frame, vectorType, depth - 1), split, "vec");
        return { node: split, pin: this.random.pick(AXES.slice(0, Number(vectorType.slice(-1)))), type };
      }
      case "convert": {
        const from = this.has("typedArithmetic") && this.random.chance(0.5) ? "int" : "uint";
        const convert = builder.add(from === "int" ? "int_to_float" : "uint_to_float");
        builder.feed(this.value(frame, from, depth - 1), convert, "value");
        return { node: convert, pin: "result", type };
      }
      case "modulo": {
        const modulo = builder.add("modulo");
        builder.feed(this.value(frame, "int", depth - 1), modulo, "a");
        builder.feed(this.value(frame, "int", depth - 1), modulo, "b");
        return { node: modulo, pin: "result", type };
      }
    }
    const pins =
      choice === "clamp"
        ? ["value", "min", "max"]
        : choice === "negate" || choice === "abs"
          ? ["a"]
          : ["a", "b"];
    const op = builder.add(choice);
    pins.forEach((pin, index) => {
      // The first operand has the node's type; the others may be any type it is the widest of.
      const operandType =
        index > 0 && this.has("typedArithmetic") && this.random.chance(0.4)
          ? this.random.pick(NARROWER[type])
          : type;
      const text = index > 0 && this.random.chance(0.15) ? this.typedText(operandType) : undefined;
      builder.feed(text ?? this.value(frame, operandType, depth - 1, index === 0), op, pin);
    });
    return { node: op, pin: "result", type };
  }
}

/** A subgraph's inner graph as made once, for every node that uses it. */
interface MadeFunction {
  name: string;
  inner: NodeGraph;
  argumentTypes: ValueType[];
  resultTypes: ValueType[];
  /** Set for a saved subgraph: its id in the slate. */
  savedId?: string;
}

/** An instance's out-of-date copy of a saved graph: its typed float constants changed. */
function staleCopy(graph: NodeGraph): NodeGraph {
  const copy = structuredClone(graph);
  for (const record of copy.nodes) if (record.type === "const_float") setPinValue(record, "value", "9.5");
  return copy;
}

const EFFECTS = new Set(["texture_write", "write_pixel", "variable_set", "subgraph_variable_set"]);

/** The graph, or one nested in it, writes the texture or a variable. */
function hasEffects(graph: NodeGraph): boolean {
  return graph.nodes.some(
    (record) =>
      EFFECTS.has(record.type) || (record.data.subgraph !== undefined && hasEffects(record.data.subgraph)),
  );
}

function dataPinsOf(pins: readonly PinRecord[]): PinRecord[] {
  return pins.filter((pin) => pin.type !== "exec");
}

interface ExecPoint {
  node: GraphNode;
  pin: string;
}

function variableData(variable: { id: string; type: ValueType; local: boolean }): Partial<NodeData> {
  return variable.local
    ? { variableId: variable.id, variableType: variable.type, isSubgraphVariable: true }
    : { variableId: variable.id, variableType: variable.type, variableHeap: "default" };
}

/** A subgraph entry's arguments (extra outputs "data_out_i") or a result's values (extra inputs "data_in_i"). */
function addExtraPins(record: GraphNode, types: readonly ValueType[], name: string): void {
  const isInput = record.type === "subgraph_result";
  const pins = types.map((type, index) => ({
    id: isInput ? `data_in_${index}` : `data_out_${index}`,
    name: `${name}${index}`,
    type: "data" as const,
    dataType: type,
  }));
  if (isInput) record.data.additionalInputs = pins;
  else record.data.additionalOutputs = pins;
  (isInput ? record.inputs : record.outputs).push(
    ...pins.map((pin) => pinRecord(pin.id, pin.dataType, isInput)),
  );
}

function pinRecord(id: string, type: string, isInput: boolean): PinRecord {
  return { id, name: id, type, isInput };
}
