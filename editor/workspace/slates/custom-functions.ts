// Custom functions: the named inline subgraphs of a task, offered in its search menu and copied
// with fresh ids when picked.

import { EXEC_IN, EXEC_OUT } from "../../catalog/pins";
import type { NodeTypeDefinition, PinDefinition } from "../../catalog";
import { uniqueMillis } from "../../model/ids";
import type { ExtraPin, GraphNode, NodeConnection, NodeData, NodeGraph, Position } from "../../model/types";
import { innerGraph } from "./graph-path";

export const CUSTOM_FUNCTION_PREFIX = "custom_subgraph_";
const CUSTOM_FUNCTION_COLOR = "#8b5cf6";
const DEFAULT_SUBGRAPH_NAME = "SubGraph";

function customPins(
  extras: readonly ExtraPin[] | undefined,
  prefix: string,
  exec: PinDefinition,
): PinDefinition[] {
  return [
    exec,
    ...(extras ?? []).map((pin, i): PinDefinition => ({
      id: `${prefix}${i}`,
      name: pin.name,
      type: "data",
      dataType: pin.dataType ?? "any",
    })),
  ];
}

function customFunction(node: GraphNode, inner: NodeGraph): NodeTypeDefinition {
  const entry = inner.nodes.find((n) => n.type === "subgraph_entry");
  const result = inner.nodes.find((n) => n.type === "subgraph_result");
  return {
    id: CUSTOM_FUNCTION_PREFIX + node.id,
    name: node.data.name,
    category: "Custom Functions",
    indicatorColor: CUSTOM_FUNCTION_COLOR,
    inputs: customPins(entry?.data.additionalOutputs, "data_in_", EXEC_IN),
    outputs: customPins(result?.data.additionalInputs, "data_out_", EXEC_OUT),
  };
}

/** The named inline subgraphs of a node graph, each before those nested in it; unnamed ones hide their contents too. */
export function listCustomFunctions(graph: NodeGraph): NodeTypeDefinition[] {
  const found: NodeTypeDefinition[] = [];
  for (const node of graph.nodes) {
    const inner = innerGraph(node);
    const name = node.data.name;
    if (!inner || !name || name === DEFAULT_SUBGRAPH_NAME) continue;
    found.push(customFunction(node, inner), ...listCustomFunctions(inner));
  }
  return found;
}

/** The `subgraph` node of that id anywhere in the graph, searched depth first. */
export function findSubgraphNode(graph: NodeGraph, nodeId: string): GraphNode | undefined {
  for (const node of graph.nodes) {
    if (node.id === nodeId && node.type === "subgraph") return node;
    const inner = innerGraph(node);
    const nested = inner && findSubgraphNode(inner, nodeId);
    if (nested) return nested;
  }
  return undefined;
}

/**
 * A copy of `graph` whose nodes are renamed `prefix` + "_node_" + k, nested inline subgraphs
 * likewise under their node's new id, and whose wires follow the renamed nodes.
 */
export function copyWithNewIds(graph: NodeGraph, prefix: string): NodeGraph {
  const millis = uniqueMillis();
  const newIds = new Map<string, string>();
  const nodes = graph.nodes.map((node, k): GraphNode => {
    const id = `${prefix}_node_${k}`;
    newIds.set(node.id, id);
    const copy = structuredClone(node);
    copy.id = id;
    copy.data ??= {} as NodeData;
    const inner = innerGraph(node);
    if (inner) copy.data.subgraph = copyWithNewIds(inner, id);
    return copy;
  });
  const connections = graph.connections.map((connection, i): NodeConnection => ({
    id: `conn_${millis}_${graph.nodes.length + i}`,
    fromNodeId: newIds.get(connection.fromNodeId) ?? connection.fromNodeId,
    fromPortId: connection.fromPortId,
    toNodeId: newIds.get(connection.toNodeId) ?? connection.toNodeId,
    toPortId: connection.toPortId,
  }));
  return { nodes, connections };
}

/** A new `subgraph` node copying the custom function `source`, with fresh ids inside. */
export function customFunctionNode(source: GraphNode, inner: NodeGraph, id: string, at: Position): GraphNode {
  return {
    id,
    type: "subgraph",
    x: at.x,
    y: at.y,
    inputs: structuredClone(source.inputs),
    outputs: structuredClone(source.outputs),
    data: { name: source.data.name, subgraph: copyWithNewIds(inner, id) },
  };
}
