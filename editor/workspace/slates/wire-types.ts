// The data types of a node graph's pins as the graph uses them, and what the type rules of the
// catalogue (catalog/pin-types) say about its wires and typed values: a reason to refuse a wire
// as it is drawn, and marks for wires and texts that a loaded project holds.

import { canonicalType, convertsTo, findNodeType, fitsValueBox, type NodeTypeList } from "../../catalog";
import type { PinDefinition } from "../../catalog";
import type { GraphNode, NodeConnection } from "../../model/types";
import { nodeDynamicPins } from "./node-pins";

const VARIABLE_NODE_TYPES = new Set([
  "variable_get",
  "variable_set",
  "subgraph_variable_get",
  "subgraph_variable_set",
]);

/** The node's pin definition on one side: dynamic pins first, then its type's. */
function pinOf(
  node: GraphNode,
  pinId: string,
  isOutput: boolean,
  catalog: NodeTypeList,
): PinDefinition | undefined {
  const dynamic = nodeDynamicPins(node, catalog);
  const type = findNodeType(catalog, node.type);
  const pins = isOutput ? (dynamic?.outputs ?? type?.outputs) : (dynamic?.inputs ?? type?.inputs);
  return pins?.find((pin) => pin.id === pinId);
}

/** A pin's data type; a variable node's value has its variable's type. */
function dataTypeOf(node: GraphNode, pin: PinDefinition): string | undefined {
  if (VARIABLE_NODE_TYPES.has(node.type) && pin.id.startsWith("value") && node.data.variableType) {
    return node.data.variableType;
  }
  return pin.dataType;
}

/** How a pin is named in a message: its label, or its node's name for a pin without one. */
function pinLabel(node: GraphNode, pin: PinDefinition, catalog: NodeTypeList): string {
  return pin.name || node.data.name || findNodeType(catalog, node.type)?.name || node.type;
}

/** Why a wire from `from`'s output to `to`'s input cannot be, or undefined when it can. */
export function wireTypeProblem(
  from: GraphNode,
  fromPinId: string,
  to: GraphNode,
  toPinId: string,
  catalog: NodeTypeList,
): string | undefined {
  const output = pinOf(from, fromPinId, true, catalog);
  const input = pinOf(to, toPinId, false, catalog);
  if (!output || !input || output.type === "exec" || input.type === "exec") return undefined;
  const fromType = dataTypeOf(from, output);
  const toType = dataTypeOf(to, input);
  if (convertsTo(fromType, toType)) return undefined;
  return (
    `${pinLabel(to, input, catalog)} (${canonicalType(toType)}) cannot take ` +
    `${pinLabel(from, output, catalog)} (${canonicalType(fromType)}): the types do not convert`
  );
}

/** Why a text typed into a node's pin is not a number of the pin's type, or undefined. */
export function valueProblem(
  node: GraphNode,
  pinId: string,
  text: string,
  catalog: NodeTypeList,
): string | undefined {
  const pin = pinOf(node, pinId, false, catalog) ?? pinOf(node, pinId, true, catalog);
  if (!pin) return undefined;
  const type = dataTypeOf(node, pin);
  if (fitsValueBox(type, text)) return undefined;
  const kind = canonicalType(type);
  return `${pinLabel(node, pin, catalog)}: "${text}" is not ${kind === "int" ? "an int" : `a ${kind}`}`;
}

/** The type problems a node shows: wires into it that do not convert, and texts that are not numbers. */
export function nodeTypeProblems(
  node: GraphNode,
  nodes: ReadonlyMap<string, GraphNode>,
  connections: readonly NodeConnection[],
  catalog: NodeTypeList,
): string[] {
  const problems: string[] = [];
  for (const wire of connections) {
    const from = wire.toNodeId === node.id ? nodes.get(wire.fromNodeId) : undefined;
    const problem = from && wireTypeProblem(from, wire.fromPortId, node, wire.toPortId, catalog);
    if (problem) problems.push(problem);
  }
  // A wired input reads its wire, not its text.
  const wired = new Set(connections.filter((wire) => wire.toNodeId === node.id).map((wire) => wire.toPortId));
  for (const [pinId, text] of Object.entries(node.data.pinValues ?? {})) {
    if (wired.has(pinId)) continue;
    const problem = typeof text === "string" ? valueProblem(node, pinId, text, catalog) : undefined;
    if (problem) problems.push(problem);
  }
  return problems;
}
