// Whether a GPU task reads something the preview cannot provide: data wired in from other
// tasks, textures, buffers or variables. The preview runs such a task with those reads as zero.

import type { NodeGraph, Task, TaskConnection } from "../../model/types";

const READS_FROM_OUTSIDE = new Set(["texture_read", "read", "variable_get", "subgraph_variable_get"]);

function graphReadsOutside(graph: NodeGraph): boolean {
  return graph.nodes.some(
    (node) =>
      READS_FROM_OUTSIDE.has(node.type) ||
      (node.data?.subgraph !== undefined && graphReadsOutside(node.data.subgraph)),
  );
}

export function readsUnavailableInputs(task: Task, connections: readonly TaskConnection[]): boolean {
  const wiredData = connections.some(
    (wire) => wire.targetTaskId === task.id && (wire.targetPinId ?? "exec_in") !== "exec_in",
  );
  return wiredData || graphReadsOutside(task.nodeGraph);
}
