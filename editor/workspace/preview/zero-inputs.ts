// Whether a GPU task reads something the preview cannot provide: data wired in from other tasks,
// or buffers (Read). The preview runs such a task with those reads as zero. Texture Read and
// variables are not among them: they mean in the preview what they mean in the program.

import type { SavedSubgraphLookup } from "../../codegen/shader";
import { LOOP_CAP, MAX_SUBGRAPH_DEPTH } from "../../codegen/nodeStatements";
import type { NodeGraph, Task, TaskConnection } from "../../model/types";

const READS_FROM_OUTSIDE = new Set(["read"]);

/** Subgraphs at any depth the emitter expands (a saved one containing itself stops there). */
function graphReadsOutside(graph: NodeGraph, saved: SavedSubgraphLookup, depth: number): boolean {
  return graph.nodes.some((node) => {
    if (READS_FROM_OUTSIDE.has(node.type)) return true;
    const savedId = node.data?.savedSubgraphId;
    const inner = (savedId === undefined ? undefined : saved(savedId)) ?? node.data?.subgraph;
    return inner !== undefined && depth < MAX_SUBGRAPH_DEPTH && graphReadsOutside(inner, saved, depth + 1);
  });
}

export function readsUnavailableInputs(
  task: Task,
  connections: readonly TaskConnection[],
  saved: SavedSubgraphLookup,
): boolean {
  const wiredData = connections.some(
    (wire) => wire.targetTaskId === task.id && (wire.targetPinId ?? "exec_in") !== "exec_in",
  );
  return wiredData || graphReadsOutside(task.nodeGraph, saved, 0);
}

/** The panel's notes under the picture, one a line: what the picture leaves out or cut short. */
export function previewNote(readsZero: boolean, loopCapReached: boolean): string {
  return [
    ...(readsZero ? ["Inputs from other tasks and buffers read as zero here."] : []),
    ...(loopCapReached
      ? [`A loop stopped at its limit of ${LOOP_CAP.toLocaleString("en")} iterations.`]
      : []),
  ].join("\n");
}
