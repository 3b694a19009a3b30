// HLSL statements for the nodes of one GPU task's node graph, in execution order. Pure text: the
// graph is not validated; whatever it holds becomes text and dxc judges it at build time. What the
// nodes mean is in nodeMeanings.ts; the order, flow, variables and subgraphs are built here, as
// the architecture notes' execution model describes.

import { findNodeType, GPU_NODE_CATALOG } from "../catalog";
import type { GraphNode, NodeGraph } from "../model/types";
import { NODE_MEANINGS, type NodeMeaning, type StatementParts } from "./nodeMeanings";
import type { NodeMark, NodePlace } from "./sourceMap";
import { singleLineText } from "./text";
import {
  BOOL,
  bracketed,
  convert,
  convertAll,
  FLOAT,
  INT,
  parseType,
  type Typed,
  typedText,
  typeName,
  type ValueType,
} from "./valueTypes";

/** A loop body runs at most this many times each time its loop is entered. */
export const LOOP_CAP = 65536;
/** Subgraphs nest at most this deep, and expansion stops once a shader has this many lines. */
export const MAX_SUBGRAPH_DEPTH = 16;
export const MAX_EXPANDED_LINES = 20000;

export const NOT_IN_PROGRAMS = "Not part of generated programs yet";

/** State of one shader's emission; value names count up across the whole shader. */
export interface EmissionContext {
  /**
   * Output key ("nodeId:pinId") to the HLSL expression standing for that output, for outputs
   * registered by hand or by nodes of a graph emitted earlier; the graph being emitted keeps its
   * own in `graphIndex`, which is read first.
   */
  varNames: Map<string, string>;
  varCounter: number;
  /** Statements in emission order, without the shader's own indentation. */
  lines: string[];
  /** The node each of `lines` came from, where `emitGraphStatements` wrote it. */
  linePlaces: NodePlace[];
  /** Shader-wide declarations (variables) that go before the statements, and their nodes. */
  declarations: string[];
  declarationPlaces: NodePlace[];
  /** Remarks on nodes: what they do not do in programs, or why an input reads 0. */
  marks: NodeMark[];
  /** What the statements need from the shader around them. */
  uses: { groupId: boolean; groupThreadId: boolean; loopCap: boolean; nodeTypes: Set<string> };
  /** The current graph of a saved subgraph, by id; instances of it expand that graph. */
  savedSubgraph: (id: string) => NodeGraph | undefined;
  /** The graph being emitted, indexed by slot; built on first use. */
  graphIndex?: GraphIndex;
}

/**
 * One dense slot per id: node ids first, in stored order (the first node stored under an id
 * stands for it), then ids that only wires name, which still pass their wires on. Integer slots
 * and typed arrays keep large graphs linear.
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
  /** The outputs each slot's node registered when last emitted, by pin id. */
  readonly outputsAt: (Readonly<Record<string, Typed>> | undefined)[];
}

export function newEmissionContext(
  savedSubgraph: EmissionContext["savedSubgraph"] = () => undefined,
): EmissionContext {
  return {
    varNames: new Map(),
    varCounter: 0,
    lines: [],
    linePlaces: [],
    declarations: [],
    declarationPlaces: [],
    marks: [],
    uses: { groupId: false, groupThreadId: false, loopCap: false, nodeTypes: new Set() },
    savedSubgraph,
  };
}

function buildIndex(graph: NodeGraph): GraphIndex {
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
  const outputsAt = new Array<undefined>(slotOf.size).fill(undefined);
  return { graph, slotOf, nodeAt, slotOfNode, from, to, firstWireInto, wireInto, outputsAt };
}

/** The context's index of `graph`; the outputs of the graph it replaces move into `varNames`. */
function graphIndex(graph: NodeGraph, ctx: EmissionContext): GraphIndex {
  if (ctx.graphIndex?.graph === graph) return ctx.graphIndex;
  if (ctx.graphIndex) {
    const { slotOf, outputsAt } = ctx.graphIndex;
    for (const [id, slot] of slotOf) keepOutputs(id, outputsAt[slot], ctx);
  }
  ctx.graphIndex = buildIndex(graph);
  return ctx.graphIndex;
}

function keepOutputs(
  id: string,
  outputs: Readonly<Record<string, Typed>> | undefined,
  ctx: EmissionContext,
): void {
  if (!outputs) return;
  for (const pinId of Object.keys(outputs)) ctx.varNames.set(outputKey(id, pinId), outputs[pinId].text);
}

/** Counting sort's group starts: group g of `keys` begins at result[g] and ends at result[g + 1]. */
function firstOfGroups(keys: Int32Array, groups: number): Int32Array {
  const first = new Int32Array(groups + 1);
  for (const key of keys) first[key + 1]++;
  for (let group = 0; group < groups; group++) first[group + 1] += first[group];
  return first;
}

/**
 * Breadth-first topological order. Nodes without incoming wires come first, in stored order;
 * nodes on or downstream of a cycle never reach in-degree 0 and are left out.
 */
export function orderNodes(nodeGraph: NodeGraph): GraphNode[] {
  const index = buildIndex(nodeGraph);
  return Array.from(orderedSlots(index), (slot) => index.nodeAt[slot]);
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
  return resolveTyped(index, index.slotOf.get(node.id), node, pinId, ctx).text;
}

/** An input's expression and type, and whether it reads 0 for want of a wired value. */
function resolveTyped(
  index: GraphIndex,
  slot: number | undefined,
  node: GraphNode,
  pinId: string,
  ctx: EmissionContext,
): Typed & { missing?: boolean } {
  const wire = slot === undefined ? undefined : firstWireInto(index, slot, pinId);
  if (wire !== undefined) {
    const connection = index.graph.connections[wire];
    const output = index.outputsAt[index.from[wire]]?.[connection.fromPortId];
    if (output) return output;
    const kept = ctx.varNames.get(outputKey(connection.fromNodeId, connection.fromPortId));
    return kept === undefined
      ? { text: "0", type: "adaptive", missing: true }
      : { text: kept, type: "adaptive" };
  }
  const typed = typedValue(node, pinId);
  return typed === undefined ? NOTHING : typedText(typed);
}

/** The first stored wire into the pin, as an index into the graph's connections. */
function firstWireInto(index: GraphIndex, slot: number, pinId: string): number | undefined {
  const { firstWireInto: first, wireInto, graph } = index;
  for (let each = first[slot]; each < first[slot + 1]; each++) {
    if (graph.connections[wireInto[each]].toPortId === pinId) return wireInto[each];
  }
  return undefined;
}

/** "_" + prefix + "_" + counter; the counter is shared by all prefixes of the shader. */
export function newVarName(ctx: EmissionContext, prefix: string): string {
  const name = `_${prefix}_${ctx.varCounter}`;
  ctx.varCounter += 1;
  return name;
}

/**
 * The statement of a plain node ("" when it has none), registering its outputs; inputs read what
 * is registered now. Types without a meaning in programs become a comment naming the type.
 */
export function emitNodeStatement(node: GraphNode, nodeGraph: NodeGraph, ctx: EmissionContext): string {
  const index = graphIndex(nodeGraph, ctx);
  const slot = index.slotOf.get(node.id);
  return plainStatement(index, slot, node, ctx, () => {});
}

function todoComment(node: GraphNode): string {
  return `// TODO: Implement node type '${singleLineText(String(node.type))}'`;
}

/** `emitNodeStatement` given the index and slot; `onMissing` hears of inputs that read 0. */
function plainStatement(
  index: GraphIndex,
  slot: number | undefined,
  node: GraphNode,
  ctx: EmissionContext,
  onMissing: (pinId: string) => void,
  onBuffer: (pinId: string) => void = onMissing,
): string {
  const meaning = NODE_MEANINGS.get(node.type);
  if (!meaning) return todoComment(node);
  const inputs = meaning.inputs.map((pinId) => {
    const input = resolveTyped(index, slot, node, pinId, ctx);
    if (input.missing) onMissing(pinId);
    // Typed nodes compute with values; a buffer has none.
    if (input.buffer && meaning.operand) {
      onBuffer(pinId);
      return NOTHING;
    }
    return input;
  });
  const parts = statementParts(meaning, inputs, node, ctx);
  if (node.type === "group_id") ctx.uses.groupId = true;
  if (node.type === "group_thread_id") ctx.uses.groupThreadId = true;
  ctx.uses.nodeTypes.add(node.type);
  const outputs = meaning.outputs
    ? meaning.outputs(parts)
    : { result: { text: parts.value, type: parts.result } };
  if (slot === undefined) keepOutputs(node.id, outputs, ctx);
  else {
    // A node of another type emitted earlier under the same id keeps its other outputs.
    const earlier = index.outputsAt[slot];
    index.outputsAt[slot] = earlier ? { ...earlier, ...outputs } : outputs;
  }
  return meaning.statement(parts);
}

function statementParts(
  meaning: NodeMeaning,
  inputs: readonly Typed[],
  node: GraphNode,
  ctx: EmissionContext,
): StatementParts {
  const operand = meaning.operand?.(inputs.map((input) => input.type));
  const args = operand
    ? convertAll(inputs, operand)
    : inputs.map((input, at) => asExpected(input, meaning.expects?.[at]));
  const result = meaning.result ? meaning.result(operand ?? FLOAT) : (operand ?? FLOAT);
  const constant =
    meaning.constantDefault === undefined ? "" : (typedValue(node, "value") ?? meaning.constantDefault);
  const value = meaning.prefix === undefined ? "" : newVarName(ctx, meaning.prefix);
  return { args, value, constant, operand: operand ?? result, result };
}

/** An input as it comes, but a vector of another width than expected converted. */
function asExpected(input: Typed, expected: ValueType | undefined): string {
  const { type } = input;
  if (!expected || type === "adaptive" || type.width === 1 || type.width === expected.width)
    return input.text;
  return convert(input, expected);
}

/** Every node's statement into `ctx.lines`, in execution order, flow and subgraphs expanded. */
export function emitGraphStatements(nodeGraph: NodeGraph, ctx: EmissionContext): void {
  new GraphRun(graphIndex(nodeGraph, ctx), [], ctx, 0, new Map()).emitTopLevel();
}

// Flow nodes and the pins their bodies hang from, in the order they run.
const BODY_PINS: Readonly<Record<string, readonly string[]>> = {
  branch: ["true", "false"],
  for_loop: ["loop_body"],
  while_loop: ["loop_body"],
  sequence: ["then_0", "then_1", "then_2"],
};

// Types that act whether or not execution wires reach them.
const ACTING_TYPES = new Set([
  "write_pixel",
  "texture_write",
  "variable_set",
  "subgraph_variable_set",
  ...Object.keys(BODY_PINS),
]);

// Types whose value changes while a thread runs.
const CHANGING_TYPES = new Set([
  "texture_read",
  "variable_get",
  "variable_set",
  "subgraph_variable_get",
  "subgraph_variable_set",
  "for_loop",
]);

const execPinsOfType = new Map<string, ReadonlySet<string>>();

/** Whether the pin is an execution output: of the node's type, or stored on it as "exec". */
function isExecOutput(node: GraphNode, pinId: string): boolean {
  let ofType = execPinsOfType.get(node.type);
  if (!ofType) {
    const definition = findNodeType(GPU_NODE_CATALOG, node.type);
    ofType = new Set(definition?.outputs.filter((pin) => pin.type === "exec").map((pin) => pin.id) ?? []);
    execPinsOfType.set(node.type, ofType);
  }
  return ofType.has(pinId) || (node.outputs?.some((pin) => pin.id === pinId && pin.type === "exec") ?? false);
}

/** A flow node's body: the nodes reached by execution wires from one of its body pins. */
interface Body {
  readonly pinId: string;
  readonly slots: number[];
}

/**
 * One emission of a graph: the task's own, or one expansion of a subgraph. Works out which body
 * each node runs in, which nodes act and which values change while a thread runs, then writes
 * them out.
 */
class GraphRun {
  private readonly order: Int32Array;
  private readonly execWire: Uint8Array;
  /** Execution wires out of slot s: execFrom[firstExecFrom[s]] up to firstExecFrom[s + 1]. */
  private readonly firstExecFrom: Int32Array;
  private readonly execFrom: Int32Array;
  private readonly execWired: Uint8Array;
  private readonly acts: Uint8Array;
  /** Unchanging values computed in an open scope. */
  private readonly computed: Uint8Array;
  private readonly varying: Uint8Array;
  private readonly bodiesOf = new Map<number, Body[]>();
  private readonly topLevel: number[] = [];
  /** The statement a varying value was last computed for. */
  private readonly computedFor: Int32Array;
  private statement = 0;
  /** Values computed inside the open bodies, forgotten when each closes. */
  private readonly scopes: number[][] = [[]];
  /** The path every place of this run shares. */
  private readonly placePath: string[];

  constructor(
    private readonly index: GraphIndex,
    private readonly path: readonly string[],
    private readonly ctx: EmissionContext,
    private readonly depth: number,
    /** The inner entry node's outputs, bound to the instance's inputs. */
    private readonly entryOutputs: ReadonlyMap<string, Typed>,
  ) {
    const { nodeAt, graph, from, slotOf } = index;
    this.placePath = [...path];
    this.order = orderedSlots(index);
    const slots = slotOf.size;
    this.execWire = new Uint8Array(graph.connections.length);
    this.execWired = new Uint8Array(slots);
    for (let wire = 0; wire < graph.connections.length; wire++) {
      const source = nodeAt[from[wire]];
      if (source && isExecOutput(source, graph.connections[wire].fromPortId)) {
        this.execWire[wire] = 1;
        this.execWired[from[wire]] = 1;
        this.execWired[index.to[wire]] = 1;
      }
    }
    const execSources = Int32Array.from(from).map((slot, wire) => (this.execWire[wire] ? slot : slots));
    this.firstExecFrom = firstOfGroups(execSources, slots + 1);
    this.execFrom = new Int32Array(execSources.length);
    const next = this.firstExecFrom.slice(0, slots + 1);
    execSources.forEach((slot, wire) => (this.execFrom[next[slot]++] = wire));
    this.acts = this.execWired.slice();
    for (const slot of this.order) if (ACTING_TYPES.has(nodeAt[slot].type)) this.acts[slot] = 1;
    this.computed = new Uint8Array(slots);
    this.varying = new Uint8Array(slots);
    this.computedFor = new Int32Array(slots).fill(-1);
    for (const slot of this.order) this.varying[slot] = this.changes(slot) ? 1 : 0;
    this.placeInBodies();
    this.markLeftOut();
  }

  /** Whether the slot's value can change while a thread runs: through what it reads, or itself. */
  private changes(slot: number): boolean {
    const node = this.index.nodeAt[slot];
    if (CHANGING_TYPES.has(node.type)) return true;
    if (node.type === "subgraph" && (this.acts[slot] || graphChanges(this.innerGraphOf(node), this.ctx, 0)))
      return true;
    const { firstWireInto: first, wireInto, from } = this.index;
    for (let each = first[slot]; each < first[slot + 1]; each++) {
      const wire = wireInto[each];
      if (!this.execWire[wire] && this.varying[from[wire]]) return true;
    }
    return false;
  }

  /** Claims bodies for the flow nodes in order; a node reached from several stays in the first. */
  private placeInBodies(): void {
    const claimed = new Uint8Array(this.index.slotOf.size);
    const position = new Int32Array(this.index.slotOf.size).fill(-1);
    this.order.forEach((slot, at) => (position[slot] = at));
    const claim = (flow: number): void => {
      const pins = BODY_PINS[this.index.nodeAt[flow].type];
      const bodies = pins.map((pinId): Body => ({ pinId, slots: [] }));
      this.bodiesOf.set(flow, bodies);
      for (const body of bodies) {
        const queue = this.execTargets(flow, (pinId) => pinId === body.pinId);
        for (let head = 0; head < queue.length; head++) {
          const slot = queue[head];
          if (claimed[slot] || position[slot] < 0) continue;
          claimed[slot] = 1;
          body.slots.push(slot);
          const nested = BODY_PINS[this.index.nodeAt[slot].type];
          if (nested) claim(slot);
          queue.push(...this.execTargets(slot, (pinId) => !nested?.includes(pinId)));
        }
        body.slots.sort((a, b) => position[a] - position[b]);
      }
    };
    for (const slot of this.order) {
      if (BODY_PINS[this.index.nodeAt[slot].type] && !this.bodiesOf.has(slot) && !claimed[slot]) claim(slot);
    }
    for (const slot of this.order) if (!claimed[slot]) this.topLevel.push(slot);
  }

  /** The targets of the slot's execution wires from the pins `follows` accepts, in wire order. */
  private execTargets(slot: number, follows: (pinId: string) => boolean): number[] {
    const { connections } = this.index.graph;
    const targets: number[] = [];
    for (let each = this.firstExecFrom[slot]; each < this.firstExecFrom[slot + 1]; each++) {
      const wire = this.execFrom[each];
      if (follows(connections[wire].fromPortId)) targets.push(this.index.to[wire]);
    }
    return targets;
  }

  private markLeftOut(): void {
    const ordered = new Uint8Array(this.index.slotOf.size);
    for (const slot of this.order) ordered[slot] = 1;
    this.index.nodeAt.forEach((node, slot) => {
      if (!ordered[slot]) this.mark(node, "Left out of the program: it is on or after a loop of wires");
    });
  }

  /** The top level: acting nodes and unchanging values in order; changing values where read. */
  emitTopLevel(): void {
    const afterAll: number[] = [];
    const met = new Uint8Array(this.index.slotOf.size);
    for (const slot of this.topLevel) {
      if (!this.acts[slot]) {
        // Once, or again each time it comes in the order, as a node stored twice under one id
        // always was.
        if (!this.varying[slot] && (met[slot] || !this.computed[slot])) this.emitValue(slot);
        met[slot] = 1;
        continue;
      }
      // An acting node no execution wire places, reading what changes, acts after the rest.
      if (this.varying[slot] && !this.execWired[slot]) afterAll.push(slot);
      else this.emitStatement(slot);
    }
    for (const slot of afterAll) this.emitStatement(slot);
  }

  private emitBody(body: Body): void {
    this.scopes.push([]);
    for (const slot of body.slots) {
      if (this.acts[slot]) this.emitStatement(slot);
      else if (!this.varying[slot] && !this.computed[slot]) this.emitValue(slot);
    }
    this.closeScope();
  }

  /** Forgets the unchanging values computed since the innermost scope opened. */
  private closeScope(): void {
    for (const slot of this.scopes.pop() ?? []) {
      this.computed[slot] = 0;
      this.index.outputsAt[slot] = undefined;
    }
  }

  private line(text: string, node: GraphNode): void {
    this.ctx.lines.push(text);
    this.ctx.linePlaces.push({ subgraphPath: this.placePath, nodeId: node.id });
  }

  private mark(node: GraphNode, text: string): void {
    const nodeId = node.id;
    const known = this.ctx.marks.some(
      (mark) =>
        mark.text === text && mark.place.nodeId === nodeId && samePath(mark.place.subgraphPath, this.path),
    );
    if (!known) this.ctx.marks.push({ place: { subgraphPath: this.placePath, nodeId }, text });
  }

  /** Computes the values the slot reads that are not computed yet, or that change. */
  private prepareInputs(slot: number): void {
    const { firstWireInto: first, wireInto, from, nodeAt } = this.index;
    for (let each = first[slot]; each < first[slot + 1]; each++) {
      const wire = wireInto[each];
      const source = from[wire];
      if (this.execWire[wire] || source >= nodeAt.length || this.acts[source]) continue;
      if (this.varying[source] ? this.computedFor[source] !== this.statement : !this.computed[source])
        this.emitValue(source);
    }
  }

  private emitValue(slot: number): void {
    this.prepareInputs(slot);
    if (this.varying[slot]) this.computedFor[slot] = this.statement;
    else {
      this.computed[slot] = 1;
      this.scopes[this.scopes.length - 1].push(slot);
    }
    this.emitNode(slot);
  }

  private emitStatement(slot: number): void {
    this.statement++;
    const node = this.index.nodeAt[slot];
    // The result's inputs are read once the whole graph has run (see `results`).
    if (node.type === "subgraph_result") return;
    // Unchanging values the bodies read are computed once, before the flow node.
    if (this.bodiesOf.has(slot)) this.computeUnchangingFor(slot);
    // A While Loop computes its condition inside the loop, anew before every iteration.
    if (node.type !== "while_loop") this.prepareInputs(slot);
    this.emitNode(slot);
  }

  /**
   * The unchanging values read by the nodes in a flow node's bodies, at any depth, directly or
   * through changing values.
   */
  private computeUnchangingFor(flow: number): void {
    const { firstWireInto: first, wireInto, from, nodeAt } = this.index;
    const reading = [flow];
    for (let at = 0; at < reading.length; at++) {
      for (const body of this.bodiesOf.get(reading[at]) ?? []) reading.push(...body.slots);
    }
    const seen = new Set(reading);
    for (let at = 0; at < reading.length; at++) {
      const slot = reading[at];
      for (let each = first[slot]; each < first[slot + 1]; each++) {
        const source = from[wireInto[each]];
        if (this.execWire[wireInto[each]] || source >= nodeAt.length || this.acts[source]) continue;
        if (!this.varying[source]) {
          if (!this.computed[source]) this.emitValue(source);
        } else if (!seen.has(source)) {
          // A changing value is computed in the body, but what it reads may not change.
          seen.add(source);
          reading.push(source);
        }
      }
    }
  }

  /** Reads an input of the slot's node, marking the node when it reads 0 for want of a value. */
  private input(slot: number, pinId: string, buffers = false): Typed {
    const node = this.index.nodeAt[slot];
    const input = resolveTyped(this.index, slot, node, pinId, this.ctx);
    if (input.missing) this.markMissing(node, pinId);
    if (!input.buffer || buffers) return input;
    this.markBuffer(node, pinId);
    return NOTHING;
  }

  private markBuffer(node: GraphNode, pinId: string): void {
    this.mark(node, `Input "${pinName(node, pinId)}" reads 0: a buffer is not a value to compute with`);
  }

  private markMissing(node: GraphNode, pinId: string): void {
    this.mark(node, `Input "${pinName(node, pinId)}" reads 0: what it is wired to has no value in programs`);
  }

  private emitNode(slot: number): void {
    const node = this.index.nodeAt[slot];
    switch (node.type) {
      case "branch":
        return this.emitBranch(slot, node);
      case "for_loop":
        return this.emitFor(slot, node);
      case "while_loop":
        return this.emitWhile(slot, node);
      case "sequence":
        for (const body of this.bodiesOf.get(slot) ?? []) this.emitBody(body);
        return;
      case "variable_get":
      case "subgraph_variable_get":
      case "variable_set":
      case "subgraph_variable_set":
        return this.emitVariable(slot, node);
      case "subgraph":
        return this.emitSubgraph(slot, node);
      case "subgraph_entry":
        this.index.outputsAt[slot] = Object.fromEntries(this.entryOutputs);
        return;
      case "subgraph_result":
        return;
    }
    const statement = plainStatement(
      this.index,
      slot,
      node,
      this.ctx,
      (pinId) => this.markMissing(node, pinId),
      (pinId) => this.markBuffer(node, pinId),
    );
    if (!NODE_MEANINGS.has(node.type)) this.mark(node, NOT_IN_PROGRAMS);
    if (statement !== "") this.line(statement, node);
  }

  private body(slot: number, pinId: string): Body | undefined {
    return this.bodiesOf.get(slot)?.find((body) => body.pinId === pinId);
  }

  /** `{`, the body, `}`, each line placed on the flow node but the body's own. */
  private braced(node: GraphNode, body: Body | undefined, firstLines: readonly string[] = []): void {
    this.line("{", node);
    const start = this.ctx.lines.length;
    for (const text of firstLines) this.line(text, node);
    if (body) this.emitBody(body);
    this.indentFrom(start);
    this.line("}", node);
  }

  private indentFrom(start: number): void {
    for (let at = start; at < this.ctx.lines.length; at++) this.ctx.lines[at] = `    ${this.ctx.lines[at]}`;
  }

  private emitBranch(slot: number, node: GraphNode): void {
    const condition = convert(this.input(slot, "condition"), BOOL);
    this.line(`if (${condition})`, node);
    this.braced(node, this.body(slot, "true"));
    const otherwise = this.body(slot, "false");
    if (otherwise && otherwise.slots.length > 0) {
      this.line("else", node);
      this.braced(node, otherwise);
    }
  }

  private capCheck(step: string): string {
    this.ctx.uses.loopCap = true;
    return `if (${step} == ${LOOP_CAP}) { noteLoopCap(); break; }`;
  }

  private emitFor(slot: number, node: GraphNode): void {
    const start = convert(this.input(slot, "start"), INT);
    const end = convert(this.input(slot, "end"), INT);
    const number = this.ctx.varCounter++;
    const [index, last, step] = [`_index_${number}`, `_end_${number}`, `_step_${number}`];
    // Shader-wide, so the index can be read after the loop, also from outside its body.
    this.declare(`int ${index} = (int)0;`, node);
    this.index.outputsAt[slot] = { index: { text: index, type: INT } };
    this.line(`${index} = ${start};`, node);
    this.line(`int ${last} = ${end};`, node);
    this.line(`for (uint ${step} = 0; ${index} < ${last}; ${index}++, ${step}++)`, node);
    this.braced(node, this.body(slot, "loop_body"), [this.capCheck(step)]);
  }

  private emitWhile(slot: number, node: GraphNode): void {
    const step = `_step_${this.ctx.varCounter++}`;
    this.line(`for (uint ${step} = 0; ; ${step}++)`, node);
    this.line("{", node);
    const start = this.ctx.lines.length;
    this.scopes.push([]);
    this.prepareInputs(slot);
    const condition = convert(this.input(slot, "condition"), BOOL);
    this.line(`if (!${bracketed(condition)}) break;`, node);
    this.line(this.capCheck(step), node);
    const body = this.body(slot, "loop_body");
    if (body) this.emitBody(body);
    this.closeScope();
    this.indentFrom(start);
    this.line("}", node);
  }

  /** Get and Set of a slate variable, or of a subgraph's local one (one per instance). */
  private emitVariable(slot: number, node: GraphNode): void {
    const variable = this.variableOf(node);
    if (!variable) {
      this.mark(node, `A variable of type "${node.data?.variableType ?? "none"}" has no form in shaders`);
      return;
    }
    const setting = node.type.endsWith("_set");
    if (setting)
      this.line(`${variable.name} = ${convert(this.input(slot, "value_in"), variable.type)};`, node);
    this.index.outputsAt[slot] = { value_out: { text: variable.name, type: variable.type } };
  }

  private variableOf(node: GraphNode): { name: string; type: ValueType } | undefined {
    const type = parseType(node.data?.variableType);
    if (!type) return undefined;
    const local = node.type.startsWith("subgraph_");
    const id = node.data.variableId ?? node.data.name;
    const key = JSON.stringify([local ? this.path : null, id, typeName(type)]);
    let name = variableNames(this.ctx).get(key);
    if (name === undefined) {
      name = newVarName(this.ctx, "var");
      variableNames(this.ctx).set(key, name);
      this.declare(`${typeName(type)} ${name} = (${typeName(type)})0;`, node);
    }
    return { name, type };
  }

  /** A shader-wide value, zero at the start of every thread. */
  private declare(text: string, node: GraphNode): void {
    this.ctx.declarations.push(text);
    this.ctx.declarationPlaces.push({ subgraphPath: this.placePath, nodeId: node.id });
  }

  private innerGraphOf(node: GraphNode): NodeGraph | undefined {
    const saved = node.data?.savedSubgraphId;
    return (saved === undefined ? undefined : this.ctx.savedSubgraph(saved)) ?? node.data?.subgraph;
  }

  /**
   * A subgraph expanded where it runs: its data inputs bound in order to the inner entry's extra
   * outputs, the inner result's extra inputs in order to its data outputs.
   */
  private emitSubgraph(slot: number, node: GraphNode): void {
    const inner = this.innerGraphOf(node);
    if (!inner) {
      this.mark(node, "This subgraph has no graph inside to run");
      return;
    }
    if (this.depth >= MAX_SUBGRAPH_DEPTH || this.ctx.lines.length >= MAX_EXPANDED_LINES) {
      this.mark(node, "Subgraphs nest too deep or grow too large here to be part of the program");
      return;
    }
    const inputs = dataPins(node.inputs).map((pinId) => this.argument(slot, pinId, node));
    const entry = inner.nodes.find((each) => each.type === "subgraph_entry");
    const bound = new Map<string, Typed>();
    extraPins(entry, "additionalOutputs").forEach((pinId, at) =>
      bound.set(pinId, inputs[at] ?? { text: "0", type: "adaptive" }),
    );
    const run = new GraphRun(buildIndex(inner), [...this.path, node.id], this.ctx, this.depth + 1, bound);
    run.emitTopLevel();
    const results = run.results(this.acts[slot] === 1);
    const outputs: Record<string, Typed> = {};
    dataPins(node.outputs).forEach((pinId, at) => {
      if (results[at]) outputs[pinId] = results[at];
    });
    this.index.outputsAt[slot] = outputs;
  }

  /**
   * A subgraph's input: a value that may change while the subgraph runs (a variable it sets) is
   * kept as it stands when it starts.
   */
  private argument(slot: number, pinId: string, node: GraphNode): Typed {
    const input = this.input(slot, pinId, true);
    const wire = firstWireInto(this.index, slot, pinId);
    const source = wire === undefined ? undefined : this.index.from[wire];
    const changing = source !== undefined && (this.varying[source] || this.acts[source]);
    if (input.type === "adaptive" || !changing) return input;
    const name = newVarName(this.ctx, "in");
    this.line(`${typeName(input.type)} ${name} = ${input.text};`, node);
    return { text: name, type: input.type };
  }

  /**
   * The inner result node's extra inputs once the graph has run. Those that may change later are
   * kept as they stand now, and all of them when `keepAll` (the subgraph runs as a statement,
   * maybe in a body whose values are out of reach after it), in shader-wide values.
   */
  private results(keepAll: boolean): Typed[] {
    const result = this.index.graph.nodes.find((each) => each.type === "subgraph_result");
    const slot = result && this.index.slotOf.get(result.id);
    if (!result || slot === undefined) return [];
    this.statement++;
    this.prepareInputs(slot);
    return extraPins(result, "additionalInputs").map((pinId) => {
      const input = this.input(slot, pinId);
      const wire = firstWireInto(this.index, slot, pinId);
      const source = wire === undefined ? undefined : this.index.from[wire];
      // A value that may change later is kept as it stands now.
      const changing = source !== undefined && (this.varying[source] || this.acts[source]);
      if (input.type === "adaptive" || !(changing || keepAll)) return input;
      const name = newVarName(this.ctx, "out");
      this.declare(`${typeName(input.type)} ${name} = (${typeName(input.type)})0;`, result);
      this.line(`${name} = ${input.text};`, result);
      return { text: name, type: input.type };
    });
  }
}

const NOTHING: Typed = { text: "0", type: "adaptive" };

function pinName(node: GraphNode, pinId: string): string {
  return node.inputs?.find((pin) => pin.id === pinId)?.name || pinId;
}

function samePath(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((id, at) => id === b[at]);
}

const variableNamesOf = new WeakMap<EmissionContext, Map<string, string>>();

function variableNames(ctx: EmissionContext): Map<string, string> {
  let names = variableNamesOf.get(ctx);
  if (!names) variableNamesOf.set(ctx, (names = new Map()));
  return names;
}

/** Whether a subgraph's graph, at any depth, holds something whose value changes as it runs. */
function graphChanges(graph: NodeGraph | undefined, ctx: EmissionContext, depth: number): boolean {
  if (!graph || depth > MAX_SUBGRAPH_DEPTH) return false;
  return graph.nodes.some(
    (node) =>
      CHANGING_TYPES.has(node.type) ||
      (node.type === "subgraph" &&
        graphChanges(
          (node.data?.savedSubgraphId && ctx.savedSubgraph(node.data.savedSubgraphId)) || node.data?.subgraph,
          ctx,
          depth + 1,
        )),
  );
}

/** The ids of a node's data pins (all but execution pins), in order. */
function dataPins(pins: GraphNode["inputs"] | undefined): string[] {
  return (pins ?? []).filter((pin) => pin.type !== "exec").map((pin) => pin.id);
}

/** The ids of an entry's extra outputs or a result's extra inputs, in order. */
function extraPins(node: GraphNode | undefined, field: "additionalOutputs" | "additionalInputs"): string[] {
  return (node?.data?.[field] ?? []).map((pin) => pin.id);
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
