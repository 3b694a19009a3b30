// The breadcrumb of a slate: "Unified Graph", the open task, then one item per subgraph level.

import type { Task, ViewLevel } from "../../model/types";
import { findNode, innerGraph } from "./graph-path";

/** Where a clickable item leads: the task graph, the task's own node graph, or subgraph level `index`. */
export type BreadcrumbTarget =
  { kind: "task_graph" } | { kind: "node_graph" } | { kind: "sub_graph"; index: number };

export interface BreadcrumbItem {
  label: string;
  /** Absent on items that cannot be clicked. */
  target?: BreadcrumbTarget;
}

const DEFAULT_SUBGRAPH_LABEL = "SubGraph";

/** The names of the subgraph nodes along the stack, walking down from the task's node graph. */
function subgraphLabels(task: Task | undefined, subgraphStack: readonly string[]): string[] {
  let graph = task?.nodeGraph;
  return subgraphStack.map((nodeId) => {
    const node = graph && findNode(graph, nodeId);
    graph = innerGraph(node);
    return node?.data.name || DEFAULT_SUBGRAPH_LABEL;
  });
}

export function breadcrumbItems(
  viewLevel: ViewLevel,
  task: Task | undefined,
  subgraphStack: readonly string[],
): BreadcrumbItem[] {
  const atTaskGraph = viewLevel === "task_graph";
  const items: BreadcrumbItem[] = [
    atTaskGraph ? { label: "Unified Graph" } : { label: "Unified Graph", target: { kind: "task_graph" } },
  ];
  if (!atTaskGraph && task) {
    items.push(
      subgraphStack.length > 0 ? { label: task.name, target: { kind: "node_graph" } } : { label: task.name },
    );
  }
  const labels = subgraphLabels(task, subgraphStack);
  labels.forEach((label, index) => {
    items.push(index < labels.length - 1 ? { label, target: { kind: "sub_graph", index } } : { label });
  });
  return items;
}
