// HLSL statements for the nodes of one GPU task's node graph, in emission order. Pure text: the
// graph is not validated; whatever it holds becomes text and dxc judges it at build time.

import type { GraphNode, NodeConnection, NodeGraph } from "../model/types";
import { singleLineText } from "./text";

/** State of one shader's emission; value names count up across the whole shader. */
export interface EmissionContext {
  /** Output key ("nodeId:pinId") to the HLSL expression standing for that output. */
  varNames: Map<string, string>;
  varCounter: number;
  /** Statements in emission order, without indentation. */
  lines: string[];
  /** First wire into each input of the graph being emitted; built on first use. */
  wireIndex?: WireIndex;
}

interface WireIndex {
  graph: NodeGraph;
  /** Node id to pin id to the first connection, in stored order, ending on that input. */
  firstWireInto: Map<string, Map<string, NodeConnection>>;
}

export function newEmissionContext(): EmissionContext {
  return { varNames: new Map(), varCounter: 0, lines: [] };
}

/**
 * Breadth-first topological order. Nodes without incoming wires come first, in stored order;
 * nodes on or downstream of a cycle never reach in-degree 0 and are left out.
 */
export function orderNodes(nodeGraph: NodeGraph): GraphNode[] {
  const firstNodeWithId = new Map<string, GraphNode>();
  const successors = new Map<string, string[]>();
  const inDegree = new Map<string, number>();
  for (const node of nodeGraph.nodes) {
    if (!firstNodeWithId.has(node.id)) firstNodeWithId.set(node.id, node);
    successors.set(node.id, []);
    inDegree.set(node.id, 0);
  }
  // Execution and data wires alike; wires naming no node still count.
  for (const wire of nodeGraph.connections) {
    const targets = successors.get(wire.fromNodeId);
    if (targets) targets.push(wire.toNodeId);
    else successors.set(wire.fromNodeId, [wire.toNodeId]);
    inDegree.set(wire.toNodeId, (inDegree.get(wire.toNodeId) ?? 0) + 1);
  }

  const queue: string[] = [];
  for (const node of nodeGraph.nodes) if (inDegree.get(node.id) === 0) queue.push(node.id);
  const ordered: GraphNode[] = [];
  for (let head = 0; head < queue.length; head++) {
    const id = queue[head];
    const node = firstNodeWithId.get(id);
    if (node) ordered.push(node);
    for (const successor of successors.get(id) ?? []) {
      const remaining = (inDegree.get(successor) ?? 0) - 1;
      inDegree.set(successor, remaining);
      if (remaining === 0) queue.push(successor);
    }
  }
  return ordered;
}

/**
 * The expression for one input: the output registered by the first wire into it ("0" when that
 * output registered nothing), else the text typed into the pin, else "0".
 */
export function resolveInput(
  node: GraphNode,
  pinId: string,
  nodeGraph: NodeGraph,
  ctx: EmissionContext,
): string {
  const wire = wiresInto(nodeGraph, ctx).get(node.id)?.get(pinId);
  if (wire) return ctx.varNames.get(outputKey(wire.fromNodeId, wire.fromPortId)) ?? "0";
  return typedValue(node, pinId) ?? "0";
}

/** "_" + prefix + "_" + counter; the counter is shared by all prefixes of the shader. */
export function newVarName(ctx: EmissionContext, prefix: string): string {
  const name = `_${prefix}_${ctx.varCounter}`;
  ctx.varCounter += 1;
  return name;
}

interface StatementRule {
  /** Resolved in this order, before the value name is allocated. */
  readonly inputs?: readonly string[];
  /** Prefix of the value name; rules without one allocate none. */
  readonly prefix?: string;
  /** Constants read their own typed "value", or this default; wires play no part. */
  readonly constantDefault?: string;
  /** {v} is the value name, {c} the constant, {pin} a resolved input; empty means no statement. */
  readonly statement: string;
  /** Output pin id to the expression registered for it. */
  readonly outputs?: Readonly<Record<string, string>>;
}

const VALUE = { value: "{v}" };
const RESULT = { result: "{v}" };
const THE_OUTPUT_TEXTURE = "outputBuffer";

const STATEMENT_RULES = new Map<string, StatementRule>([
  ["gpu_task_entry", { statement: "" }],
  ["gpu_task_result", { statement: "" }],
  [
    "thread_id",
    { statement: "", outputs: { x: "_thread_x", y: "_thread_y", z: "_thread_z", xyz: "_thread_xyz" } },
  ],
  // Every variable and written buffer is the shader's single output texture.
  ["variable_set_buffer", { statement: "", outputs: { buffer_out: THE_OUTPUT_TEXTURE } }],
  ["variable_get", { statement: "", outputs: { value_out: THE_OUTPUT_TEXTURE } }],
  ["variable_set", { statement: "", outputs: { value_out: THE_OUTPUT_TEXTURE } }],
  [
    "make_color",
    {
      inputs: ["r", "g", "b", "a"],
      prefix: "color",
      statement: "float4 {v} = float4({r}, {g}, {b}, {a});",
      outputs: { color: "{v}" },
    },
  ],
  [
    "make_float4",
    {
      inputs: ["x", "y", "z", "w"],
      prefix: "vec4",
      statement: "float4 {v} = float4({x}, {y}, {z}, {w});",
      outputs: RESULT,
    },
  ],
  [
    "make_float3",
    {
      inputs: ["x", "y", "z"],
      prefix: "vec3",
      statement: "float3 {v} = float3({x}, {y}, {z});",
      outputs: RESULT,
    },
  ],
  [
    "make_float2",
    { inputs: ["x", "y"], prefix: "vec2", statement: "float2 {v} = float2({x}, {y});", outputs: RESULT },
  ],
  [
    "make_uvec2",
    { inputs: ["x", "y"], prefix: "uvec2", statement: "uint2 {v} = uint2({x}, {y});", outputs: RESULT },
  ],
  [
    "write_pixel",
    {
      inputs: ["x", "y", "color"],
      statement: `${THE_OUTPUT_TEXTURE}[uint2({x}, {y})] = {color};`,
      outputs: { buffer_out: THE_OUTPUT_TEXTURE },
    },
  ],
  ["texture_write", { inputs: ["coord", "value"], statement: `${THE_OUTPUT_TEXTURE}[{coord}] = {value};` }],
  ["const_float", { prefix: "float", constantDefault: "0.0", statement: "float {v} = {c};", outputs: VALUE }],
  ["const_int", { prefix: "int", constantDefault: "0", statement: "int {v} = {c};", outputs: VALUE }],
  ["const_uint", { prefix: "uint", constantDefault: "0", statement: "uint {v} = {c};", outputs: VALUE }],
  ["add", { inputs: ["a", "b"], prefix: "add", statement: "float {v} = {a} + {b};", outputs: RESULT }],
  ["subtract", { inputs: ["a", "b"], prefix: "sub", statement: "float {v} = {a} - {b};", outputs: RESULT }],
  ["multiply", { inputs: ["a", "b"], prefix: "mul", statement: "float {v} = {a} * {b};", outputs: RESULT }],
  ["divide", { inputs: ["a", "b"], prefix: "div", statement: "float {v} = {a} / {b};", outputs: RESULT }],
  [
    "uint_to_float",
    { inputs: ["value"], prefix: "tofloat", statement: "float {v} = (float){value};", outputs: RESULT },
  ],
  [
    "int_to_float",
    { inputs: ["value"], prefix: "tofloat", statement: "float {v} = (float){value};", outputs: RESULT },
  ],
  [
    "float_to_uint",
    { inputs: ["value"], prefix: "touint", statement: "uint {v} = (uint){value};", outputs: RESULT },
  ],
]);

/**
 * The node's statement ("" when it has none), registering its outputs in `varNames`. Types
 * without code become a comment naming the type; their outputs register nothing.
 */
export function emitNodeStatement(node: GraphNode, nodeGraph: NodeGraph, ctx: EmissionContext): string {
  const rule = STATEMENT_RULES.get(node.type);
  if (!rule) return `// TODO: Implement node type '${singleLineText(String(node.type))}'`;

  const values: Record<string, string> = {};
  for (const pinId of rule.inputs ?? []) values[pinId] = resolveInput(node, pinId, nodeGraph, ctx);
  if (rule.constantDefault !== undefined) values.c = typedValue(node, "value") ?? rule.constantDefault;
  if (rule.prefix !== undefined) values.v = newVarName(ctx, rule.prefix);
  for (const [pinId, expression] of Object.entries(rule.outputs ?? {})) {
    ctx.varNames.set(outputKey(node.id, pinId), substitute(expression, values));
  }
  return substitute(rule.statement, values);
}

function outputKey(nodeId: string, pinId: string): string {
  return `${nodeId}:${pinId}`;
}

function substitute(pattern: string, values: Readonly<Record<string, string>>): string {
  return pattern.replace(/\{(\w+)\}/g, (_match, name: string) => values[name]);
}

/**
 * Text typed into a pin, as typed: it is an HLSL expression by design. Only line breaks are
 * taken out, so it stays inside its statement.
 */
function typedValue(node: GraphNode, pinId: string): string | undefined {
  const pinValues = node.data?.pinValues;
  if (!pinValues || !Object.hasOwn(pinValues, pinId)) return undefined;
  const value: unknown = pinValues[pinId];
  return value === null || value === undefined ? undefined : singleLineText(String(value));
}

function wiresInto(nodeGraph: NodeGraph, ctx: EmissionContext): WireIndex["firstWireInto"] {
  if (ctx.wireIndex?.graph === nodeGraph) return ctx.wireIndex.firstWireInto;
  const firstWireInto = new Map<string, Map<string, NodeConnection>>();
  for (const wire of nodeGraph.connections) {
    let byPin = firstWireInto.get(wire.toNodeId);
    if (!byPin) {
      byPin = new Map();
      firstWireInto.set(wire.toNodeId, byPin);
    }
    if (!byPin.has(wire.toPortId)) byPin.set(wire.toPortId, wire);
  }
  ctx.wireIndex = { graph: nodeGraph, firstWireInto };
  return firstWireInto;
}
