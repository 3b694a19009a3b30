// Where a slate stands inside a task: the task's node graph and the inline subgraphs passed
// through to reach the graph shown, one id per level of the subgraph stack.

import type { GraphNode, NodeGraph, Task } from "../../model/types";

export function findNode(graph: NodeGraph, nodeId: string): GraphNode | undefined {
  return graph.nodes.find((node) => node.id === nodeId);
}

/** The inner graph of a `subgraph` node, if it carries one. */
export function innerGraph(node: GraphNode | undefined): NodeGraph | undefined {
  return node?.type === "subgraph" ? node.data?.subgraph : undefined;
}

/**
 * The graphs from the task's own node graph down to the graph shown, in order; undefined when
 * the task is missing or a step does not lead into a subgraph node with an inner graph.
 */
export function graphPath(task: Task | undefined, subgraphStack: readonly string[]): NodeGraph[] | undefined {
  if (!task) return undefined;
  const path = [task.nodeGraph];
  for (const nodeId of subgraphStack) {
    const inner = innerGraph(findNode(path[path.length - 1], nodeId));
    if (!inner) return undefined;
    path.push(inner);
  }
  return path;
}

/** The graph a slate shows, the task it belongs to and, inside an inline subgraph, the node holding it. */
export interface ShownGraph {
  task: Task;
  graph: NodeGraph;
  /** The `subgraph` node one level up whose inner graph is shown; absent at the task's own node graph. */
  parentNode?: GraphNode;
}

export function shownGraph(task: Task | undefined, subgraphStack: readonly string[]): ShownGraph | undefined {
  const path = graphPath(task, subgraphStack);
  if (!task || !path) return undefined;
  const graph = path[path.length - 1];
  if (path.length === 1) return { task, graph };
  const parentNode = findNode(path[path.length - 2], subgraphStack[subgraphStack.length - 1]);
  return { task, graph, parentNode };
}
