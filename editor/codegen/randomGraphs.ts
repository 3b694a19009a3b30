// Random valid slates for the generated-project batch: tasks of both kinds with nodes from both
// catalogues, wires, typed values and awkward names. "Valid" means what a careful user could
// draw: every wire and typed value fits the HLSL its node is emitted as, so each shader must
// compile and each program must type-check. The same seed always gives the same slates.
// Test support: the generator never imports it.

import { CPU_NODE_CATALOG, GPU_NODE_CATALOG, createNodeRecord } from "../catalog";
import type { NodeTypeDefinition } from "../catalog/types";
import type { GraphNode, NodeConnection, NodeGraph, Task } from "../model/types";
import { displayNameOf, packageNameOf } from "./packageNames";

/** A slate as the publish flow hands it to the generator. */
export interface RandomSlate {
  tasks: Task[];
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
  const extraTasks = random.below(5);
  for (let index = 1; index <= extraTasks; index++) {
    const type = random.chance(0.6) ? "gpu" : "cpu";
    const name = randomName(random);
    tasks.push(task(`task-${index}`, name, type, type === "gpu" ? gpuGraph(random) : cpuGraph(random)));
  }
  const displayName = displayNameOf(randomName(random));
  return { tasks, displayName, packageName: packageNameOf(displayName) };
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
