import type { Task } from "./types";

/** Node types that move data between storage levels. */
export const TRANSFER_NODE_TYPES: readonly string[] = [
  "transfer",
  "upload",
  "download",
  "load",
  "save",
  "read",
  "write",
];

/**
 * A task's `hasTransfer`: a CPU task with a transfer node directly in its node graph. Nodes
 * inside inline subgraphs do not count, and GPU tasks never transfer.
 */
export function transferFlag(task: Pick<Task, "type" | "nodeGraph">): boolean {
  return task.type === "cpu" && task.nodeGraph.nodes.some((node) => TRANSFER_NODE_TYPES.includes(node.type));
}
