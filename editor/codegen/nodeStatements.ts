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
  /** The wires into each node of the graph being emitted, in stored order; built on first use. */
  wireIndex?: { graph: NodeGraph; wiresInto: Map<string, NodeConnection[]> };
}

export function newEmissionContext(): EmissionContext {
  return { varNames: new Map(), varCounter: 0, lines: [] };
}

/**
 * Breadth-first topological order. Nodes without incoming wires come first, in stored order;
 * nodes on or downstream of a cycle never reach in-degree 0 and are left out.
 */
export function orderNodes(nodeGraph: NodeGraph): GraphNode[] {
  const { nodes, connections } = nodeGraph;
  // One slot per id: node ids first, in stored order (the first node stored under an id
  // stands for it), then ids that only wires name, which still pass their wires on.
  const slotOf = new Map<string, number>();
  const slot = (id: string): number => {
    let found = slotOf.get(id);
    if (found === undefined) {
      found = slotOf.size;
      slotOf.set(id, found);
    }
    return found;
  };
  const nodeAt: GraphNode[] = [];
  const slotOfNode = nodes.map((node) => {
    const nodeSlot = slot(node.id);
    if (nodeSlot === nodeAt.length) nodeAt.push(node);
    return nodeSlot;
  });
  const from = new Int32Array(connections.length);
  const to = new Int32Array(connections.length);
  connections.forEach((wire, index) => {
    from[index] = slot(wire.fromNodeId);
    to[index] = slot(wire.toNodeId);
  });

  // Every wire counts, execution or data, however often it repeats. Successors of slot s, in
  // wire order: targets[firstTarget[s]] up to targets[firstTarget[s + 1]].
  const slots = slotOf.size;
  const inDegree = new Int32Array(slots);
  const firstTarget = new Int32Array(slots + 1);
  for (let index = 0; index < connections.length; index++) {
    inDegree[to[index]]++;
    firstTarget[from[index] + 1]++;
  }
  for (let each = 0; each < slots; each++) firstTarget[each + 1] += firstTarget[each];
  const targets = new Int32Array(connections.length);
  const nextTarget = firstTarget.slice(0, slots);
  for (let index = 0; index < connections.length; index++) targets[nextTarget[from[index]]++] = to[index];

  // A slot enters the queue once per node stored with in-degree 0, or once on reaching 0.
  const queue = new Int32Array(nodes.length + slots);
  let tail = 0;
  for (const nodeSlot of slotOfNode) if (inDegree[nodeSlot] === 0) queue[tail++] = nodeSlot;
  const ordered: GraphNode[] = [];
  for (let head = 0; head < tail; head++) {
    const current = queue[head];
    if (current < nodeAt.length) ordered.push(nodeAt[current]);
    for (let index = firstTarget[current]; index < firstTarget[current + 1]; index++) {
      const successor = targets[index];
      if (--inDegree[successor] === 0) queue[tail++] = successor;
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
  return resolveAmong(wiresInto(nodeGraph, ctx).get(node.id), node, pinId, ctx);
}

/** `resolveInput` given the wires into the node, in stored order. */
function resolveAmong(
  wires: readonly NodeConnection[] | undefined,
  node: GraphNode,
  pinId: string,
  ctx: EmissionContext,
): string {
  for (const wire of wires ?? []) {
    if (wire.toPortId === pinId) return ctx.varNames.get(outputKey(wire.fromNodeId, wire.fromPortId)) ?? "0";
  }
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

const STATEMENT_RULES = compileRules([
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
 * A pattern split at its {name} fields: `texts` around them, and for each field the place of its
 * value in a node's value list (the inputs in order, then {c}, then {v}).
 */
interface CompiledPattern {
  readonly texts: readonly string[];
  readonly fields: readonly number[];
}

interface CompiledRule extends Omit<StatementRule, "statement" | "outputs"> {
  readonly inputs: readonly string[];
  readonly statement: CompiledPattern;
  readonly outputs: readonly (readonly [pinId: string, expression: CompiledPattern])[];
}

function compileRules(
  rules: readonly (readonly [type: string, rule: StatementRule])[],
): Map<string, CompiledRule> {
  return new Map(
    rules.map(([type, rule]) => {
      const inputs = rule.inputs ?? [];
      const places = [...inputs, "c", "v"];
      const compile = (pattern: string): CompiledPattern => {
        const parts = pattern.split(/\{(\w+)\}/);
        return {
          texts: parts.filter((_, index) => index % 2 === 0),
          fields: parts.filter((_, index) => index % 2 === 1).map((name) => places.indexOf(name)),
        };
      };
      const outputs = Object.entries(rule.outputs ?? {}).map(
        ([pinId, expression]) => [pinId, compile(expression)] as const,
      );
      return [type, { ...rule, inputs, statement: compile(rule.statement), outputs }];
    }),
  );
}

function fill(pattern: CompiledPattern, values: readonly string[]): string {
  let text = pattern.texts[0];
  for (let index = 0; index < pattern.fields.length; index++) {
    text += values[pattern.fields[index]] + pattern.texts[index + 1];
  }
  return text;
}

/**
 * The node's statement ("" when it has none), registering its outputs in `varNames`. Types
 * without code become a comment naming the type; their outputs register nothing.
 */
export function emitNodeStatement(node: GraphNode, nodeGraph: NodeGraph, ctx: EmissionContext): string {
  const rule = STATEMENT_RULES.get(node.type);
  if (!rule) return `// TODO: Implement node type '${singleLineText(String(node.type))}'`;

  const { inputs } = rule;
  const wires = inputs.length > 0 ? wiresInto(nodeGraph, ctx).get(node.id) : undefined;
  const values = inputs.map((pinId) => resolveAmong(wires, node, pinId, ctx));
  values.push(
    rule.constantDefault === undefined ? "" : (typedValue(node, "value") ?? rule.constantDefault),
    rule.prefix === undefined ? "" : newVarName(ctx, rule.prefix),
  );
  for (const [pinId, expression] of rule.outputs) {
    ctx.varNames.set(outputKey(node.id, pinId), fill(expression, values));
  }
  return fill(rule.statement, values);
}

function outputKey(nodeId: string, pinId: string): string {
  return `${nodeId}:${pinId}`;
}

/**
 * Text typed into a pin, as typed: it is an HLSL expression by design. Only line breaks (and
 * text direction controls) are taken out, so it stays inside its own statement.
 */
function typedValue(node: GraphNode, pinId: string): string | undefined {
  const pinValues = node.data?.pinValues;
  if (!pinValues || !Object.hasOwn(pinValues, pinId)) return undefined;
  const value: unknown = pinValues[pinId];
  return value === null || value === undefined ? undefined : singleLineText(String(value));
}

function wiresInto(nodeGraph: NodeGraph, ctx: EmissionContext): Map<string, NodeConnection[]> {
  if (ctx.wireIndex?.graph === nodeGraph) return ctx.wireIndex.wiresInto;
  const wiresInto = new Map<string, NodeConnection[]>();
  for (const wire of nodeGraph.connections) {
    const wires = wiresInto.get(wire.toNodeId);
    if (wires) wires.push(wire);
    else wiresInto.set(wire.toNodeId, [wire]);
  }
  ctx.wireIndex = { graph: nodeGraph, wiresInto };
  return wiresInto;
}
