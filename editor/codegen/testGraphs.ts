// Small node graphs for the emitter's tests, written tersely.

import type { GraphNode, NodeConnection, NodeGraph } from "../model/types";

/** A node without pin records (the emitter takes them from the catalogue), named by its type. */
export function node(
  id: string,
  type: string,
  pinValues?: Record<string, string>,
  data: object = {},
): GraphNode {
  return {
    id,
    type,
    x: 0,
    y: 0,
    inputs: [],
    outputs: [],
    data: { name: type, ...(pinValues && { pinValues }), ...data },
  };
}

/** Wires written "from.pin>to.pin". */
export function graph(nodes: GraphNode[], wires: string[] = []): NodeGraph {
  const connections = wires.map((wire, index): NodeConnection => {
    const [from, to] = wire.split(">");
    const [fromNodeId, fromPortId] = from.split(".");
    const [toNodeId, toPortId] = to.split(".");
    return { id: `conn_${index}`, fromNodeId, fromPortId, toNodeId, toPortId };
  });
  return { nodes, connections };
}
