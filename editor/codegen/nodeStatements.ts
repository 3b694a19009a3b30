// HLSL statements for the nodes of one GPU task's node graph, in emission order. Pure text: the
// graph is not validated; whatever it holds becomes text and dxc judges it at build time.

import type { GraphNode, NodeConnection, NodeGraph } from "../model/types";
import { singleLineText } from "./text";

/** State of one shader's emission; value names count up across the whole shader. */
export interface EmissionContext {
  /**
   * Output key ("nodeId:pinId") to the HLSL expression standing for that output, for outputs
   * registered by hand or by nodes outside the graph being emitted; the graph's own nodes
   * register theirs by slot in `graphIndex`, which is read first.
   */
  varNames: Map<string, string>;
  varCounter: number;
  /** Statements in emission order, without indentation. */
  lines: string[];
  /** The id of the node each of `lines` came from, where `emitGraphStatements` wrote it. */
  lineNodeIds: string[];
  /** The graph being emitted, indexed by slot; built on first use. */
  graphIndex?: GraphIndex;
}

/**
 * One dense slot per id: node ids first, in stored order (the first node stored under an id
 * stands for it), then ids that only wires name, which still pass their wires on. Integer slots
 * and typed arrays keep large graphs linear: no string keys are built per wire or output.
 */
interface GraphIndex {
  readonly graph: NodeGraph;
  readonly slotOf: Map<string, number>;
  /** The node standing for each node slot. */
  readonly nodeAt: readonly GraphNode[];
  /** The slot of each stored node, in stored order. */
  readonly slotOfNode: Int32Array;
  /** The slots each wire runs from and to, in stored order. */
  readonly from: Int32Array;
  readonly to: Int32Array;
  /** Wires into slot s, in stored order: wireInto[firstWireInto[s]] up to firstWireInto[s + 1]. */
  readonly firstWireInto: Int32Array;
  readonly wireInto: Int32Array;
  /**
   * The rule and value list of the node last emitted in each slot: its outputs' expressions are
   * filled in when read, which spares storing them.
   */
  readonly ruleAt: (CompiledRule | undefined)[];
  readonly valuesAt: (readonly string[] | undefined)[];
}

export function newEmissionContext(): EmissionContext {
  return { varNames: new Map(), varCounter: 0, lines: [], lineNodeIds: [] };
}

function graphIndex(graph: NodeGraph, ctx: EmissionContext): GraphIndex {
  if (ctx.graphIndex?.graph === graph) return ctx.graphIndex;
  if (ctx.graphIndex) keepOutputsOf(ctx.graphIndex, ctx);
  const { nodes, connections } = graph;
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
  const slotOfNode = new Int32Array(nodes.length);
  for (let index = 0; index < nodes.length; index++) {
    slotOfNode[index] = slot(nodes[index].id);
    if (slotOfNode[index] === nodeAt.length) nodeAt.push(nodes[index]);
  }
  const from = new Int32Array(connections.length);
  const to = new Int32Array(connections.length);
  for (let index = 0; index < connections.length; index++) {
    from[index] = slot(connections[index].fromNodeId);
    to[index] = slot(connections[index].toNodeId);
  }
  const firstWireInto = firstOfGroups(to, slotOf.size);
  const wireInto = new Int32Array(connections.length);
  const nextWire = firstWireInto.slice(0, slotOf.size);
  for (let index = 0; index < connections.length; index++) wireInto[nextWire[to[index]]++] = index;
  // Filled up front: arrays written out of order turn sparse and slow.
  const ruleAt = new Array<undefined>(slotOf.size).fill(undefined);
  const valuesAt = new Array<undefined>(slotOf.size).fill(undefined);
  ctx.graphIndex = { graph, slotOf, nodeAt, slotOfNode, from, to, firstWireInto, wireInto, ruleAt, valuesAt };
  return ctx.graphIndex;
}

/** Counting sort's group starts: group g of `keys` begins at result[g] and ends at result[g + 1]. */
function firstOfGroups(keys: Int32Array, groups: number): Int32Array {
  const first = new Int32Array(groups + 1);
  for (const key of keys) first[key + 1]++;
  for (let group = 0; group < groups; group++) first[group + 1] += first[group];
  return first;
}

/** Moves a replaced index's registered outputs into `varNames`, where later graphs still read them. */
function keepOutputsOf(index: GraphIndex, ctx: EmissionContext): void {
  for (const [id, slot] of index.slotOf) keepOutputsIn(index, slot, id, ctx);
}

function keepOutputsIn(index: GraphIndex, slot: number, id: string, ctx: EmissionContext): void {
  const rule = index.ruleAt[slot];
  const values = index.valuesAt[slot];
  if (!rule || !values) return;
  for (const [pinId, expression] of rule.outputs)
    ctx.varNames.set(outputKey(id, pinId), fill(expression, values));
}

/**
 * Breadth-first topological order. Nodes without incoming wires come first, in stored order;
 * nodes on or downstream of a cycle never reach in-degree 0 and are left out.
 */
export function orderNodes(nodeGraph: NodeGraph): GraphNode[] {
  const index = graphIndex(nodeGraph, newEmissionContext());
  return Array.from(orderedSlots(index), (slot) => index.nodeAt[slot]);
}

/**
 * Every ordered node's statement into `ctx.lines`, as `orderNodes` and `emitNodeStatement` give
 * them, but by slot: a lookup by id per node costs more than the rest of its emission.
 */
export function emitGraphStatements(nodeGraph: NodeGraph, ctx: EmissionContext): void {
  const index = graphIndex(nodeGraph, ctx);
  for (const slot of orderedSlots(index)) {
    const node = index.nodeAt[slot];
    const statement = emitAt(index, slot, node, ctx);
    if (statement !== "") {
      ctx.lines.push(statement);
      ctx.lineNodeIds.push(node.id);
    }
  }
}

/** The node slots in `orderNodes`' order. */
function orderedSlots(index: GraphIndex): Int32Array {
  const { slotOf, nodeAt, slotOfNode, from, to } = index;
  // Every wire counts, execution or data, however often it repeats. Successors of slot s, in
  // wire order: targets[firstTarget[s]] up to targets[firstTarget[s + 1]].
  const slots = slotOf.size;
  const inDegree = new Int32Array(slots);
  for (const target of to) inDegree[target]++;
  const firstTarget = firstOfGroups(from, slots);
  const targets = new Int32Array(to.length);
  const nextTarget = firstTarget.slice(0, slots);
  for (let index = 0; index < to.length; index++) targets[nextTarget[from[index]]++] = to[index];

  // A slot enters the queue once per node stored with in-degree 0, or once on reaching 0.
  const queue = new Int32Array(slotOfNode.length + slots);
  let tail = 0;
  for (const nodeSlot of slotOfNode) if (inDegree[nodeSlot] === 0) queue[tail++] = nodeSlot;
  const ordered = new Int32Array(nodeAt.length);
  let count = 0;
  for (let head = 0; head < tail; head++) {
    const current = queue[head];
    if (current < nodeAt.length) ordered[count++] = current;
    for (let index = firstTarget[current]; index < firstTarget[current + 1]; index++) {
      const successor = targets[index];
      if (--inDegree[successor] === 0) queue[tail++] = successor;
    }
  }
  return ordered.subarray(0, count);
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
  const index = graphIndex(nodeGraph, ctx);
  return resolveAmong(index, index.slotOf.get(node.id), node, pinId, ctx);
}

/** `resolveInput` given the graph's index and the node's slot. */
function resolveAmong(
  index: GraphIndex,
  slot: number | undefined,
  node: GraphNode,
  pinId: string,
  ctx: EmissionContext,
): string {
  if (slot !== undefined) {
    const { firstWireInto, wireInto, graph } = index;
    for (let each = firstWireInto[slot]; each < firstWireInto[slot + 1]; each++) {
      const wire = graph.connections[wireInto[each]];
      if (wire.toPortId === pinId) return registeredOutput(index, index.from[wireInto[each]], wire, ctx);
    }
  }
  return typedValue(node, pinId) ?? "0";
}

function registeredOutput(
  index: GraphIndex,
  slot: number,
  wire: NodeConnection,
  ctx: EmissionContext,
): string {
  const rule = index.ruleAt[slot];
  const values = index.valuesAt[slot];
  if (rule && values) {
    for (const [pinId, expression] of rule.outputs) {
      if (pinId === wire.fromPortId) return fill(expression, values);
    }
  }
  return ctx.varNames.get(outputKey(wire.fromNodeId, wire.fromPortId)) ?? "0";
}

/**
 * Registers the node's outputs. A node of another type emitted earlier under the same id keeps
 * its other outputs, as `varNames` does.
 */
function registerOutputs(
  index: GraphIndex,
  slot: number | undefined,
  node: GraphNode,
  rule: CompiledRule,
  values: readonly string[],
  ctx: EmissionContext,
): void {
  if (slot === undefined) {
    for (const [pinId, expression] of rule.outputs)
      ctx.varNames.set(outputKey(node.id, pinId), fill(expression, values));
    return;
  }
  if (index.ruleAt[slot] !== rule) keepOutputsIn(index, slot, node.id, ctx);
  index.ruleAt[slot] = rule;
  index.valuesAt[slot] = values;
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
  const index = graphIndex(nodeGraph, ctx);
  return emitAt(index, index.slotOf.get(node.id), node, ctx);
}

/** `emitNodeStatement` given the graph's index and the node's slot. */
function emitAt(index: GraphIndex, slot: number | undefined, node: GraphNode, ctx: EmissionContext): string {
  const rule = STATEMENT_RULES.get(node.type);
  if (!rule) return `// TODO: Implement node type '${singleLineText(String(node.type))}'`;

  const { inputs } = rule;
  const values = new Array<string>(inputs.length + 2);
  for (let each = 0; each < inputs.length; each++)
    values[each] = resolveAmong(index, slot, node, inputs[each], ctx);
  values[inputs.length] =
    rule.constantDefault === undefined ? "" : (typedValue(node, "value") ?? rule.constantDefault);
  values[inputs.length + 1] = rule.prefix === undefined ? "" : newVarName(ctx, rule.prefix);
  if (rule.outputs.length > 0) registerOutputs(index, slot, node, rule, values, ctx);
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
