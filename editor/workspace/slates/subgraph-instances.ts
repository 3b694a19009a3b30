// Subgraph instances: nodes made by dropping a saved subgraph, whose pins follow the saved
// subgraph's arguments and outputs ("in_" + argument id, "out_" + output id).

import type { GraphNode, NodeGraph, PinRecord, Position, SavedSubGraph, Task } from "../../model/types";
import { execInRecord, execOutRecord } from "./exec-pins";

function firstExecOr(pins: readonly PinRecord[], fallback: () => PinRecord): PinRecord {
  return pins.find((pin) => pin.type === "exec") ?? fallback();
}

const argumentInputs = (saved: SavedSubGraph): PinRecord[] =>
  saved.arguments.map((argument) => ({
    id: `in_${argument.id}`,
    name: argument.name,
    type: argument.type,
    isInput: true,
  }));

const savedOutputs = (saved: SavedSubGraph): PinRecord[] =>
  saved.outputs.map((output) => ({
    id: `out_${output.id}`,
    name: output.name,
    type: output.type,
    isInput: false,
  }));

/** A new instance of `saved`: a copy of its node graph, ids unchanged, remembering where it came from. */
export function subgraphInstance(saved: SavedSubGraph, id: string, at: Position): GraphNode {
  return {
    id,
    type: "subgraph",
    x: at.x,
    y: at.y,
    inputs: [execInRecord(), ...argumentInputs(saved)],
    outputs: [execOutRecord(), ...savedOutputs(saved)],
    data: {
      name: saved.name,
      savedSubgraphId: saved.id,
      subgraph: {
        nodes: structuredClone(saved.nodeGraph.nodes),
        connections: structuredClone(saved.nodeGraph.connections),
      },
    },
  };
}

function updateInstance(node: GraphNode, saved: SavedSubGraph): void {
  node.inputs = [firstExecOr(node.inputs, execInRecord), ...argumentInputs(saved)];
  node.outputs = [firstExecOr(node.outputs, execOutRecord), ...savedOutputs(saved)];
  const entry = node.data.subgraph?.nodes.find((inner) => inner.type === "subgraph_entry");
  if (!entry) return;
  entry.outputs = [
    firstExecOr(entry.outputs, execOutRecord),
    ...saved.arguments.map((argument, p) => ({
      id: `data_out_${p}`,
      name: argument.name,
      type: argument.type,
      isInput: false,
    })),
  ];
  entry.data.additionalOutputs = saved.arguments.map((argument, p) => ({
    id: `data_out_${p}`,
    name: argument.name,
    type: "data",
    dataType: argument.type,
  }));
}

function updateGraph(graph: NodeGraph, savedById: ReadonlyMap<string, SavedSubGraph>): void {
  for (const node of graph.nodes) {
    if (node.type !== "subgraph") continue;
    const savedId = node.data.savedSubgraphId;
    if (savedId !== undefined) {
      const saved = savedById.get(savedId);
      // An instance whose saved subgraph is gone keeps what it has, inner graph included.
      if (!saved) continue;
      updateInstance(node, saved);
    }
    if (node.data.subgraph) updateGraph(node.data.subgraph, savedById);
  }
}

/** Brings every instance in the tasks' node graphs, at any depth, in line with its saved subgraph. */
export function updateSubgraphInstances(
  tasks: readonly Task[],
  savedSubGraphs: readonly SavedSubGraph[],
): void {
  const savedById = new Map(savedSubGraphs.map((saved) => [saved.id, saved]));
  for (const task of tasks) updateGraph(task.nodeGraph, savedById);
}
